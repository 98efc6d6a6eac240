#!/usr/bin/env bash
# Runs the Windows config tool under Wine in a real X window on the maze
# game's names file, as on a Western system (ANSI code page 1252) and on a
# Japanese one (932): the title bar shows the Japanese title only where the
# code page holds it, else the English one, never "?"; the window itself
# shows the Japanese title and labels on both.
#   kelconf_wine_names_test.sh WINE_RUN WINEPREFIX DLL_DIRS utf_kelconf.exe FONT DATA_DIR [SHOT_DIR]
# DATA_DIR holds maze.names and maze.conf; SHOT_DIR receives
# kelconf-win-names-1252.png and kelconf-win-names-932.png, the Japanese
# screen on each system.
set -euo pipefail
if [ $# -lt 6 ]; then
  echo "usage: kelconf_wine_names_test.sh WINE_RUN WINEPREFIX DLL_DIRS utf_kelconf.exe FONT DATA_DIR [SHOT_DIR]" >&2
  exit 2
fi
wine_run=$1
prefix=$2
dll_dirs=$3
tool=$(realpath "$4")
font=$5
data=$(realpath "$6")
shots=${7:-}

# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf-wine-names
placed=$prefix/drive_c/windows/Fonts/kelconf-wine-names-test.ttf
trap 'rm -f "$placed"; end_window_test' EXIT
program_limit=120
press_delay=100 press_pause=0.3
[ -f "$font" ] || fail "no Japanese font at $font (scripts/install-deps.sh installs fonts-ipafont-gothic)"
mkdir -p "$(dirname "$placed")"
cp "$font" "$placed"
start_xvfb "$work" 640x800 || fail "Xvfb did not start"
mkdir -p "$work/game"
cp "$data/maze.names" "$work/game/maze.names"

wait_title() {
  wait_window_title "$window" "$1" || fail "code page $code_page: title bar '$(window_title "$window")', expected '$1'"
}

# session LOCALE CODE_PAGE TITLE_IN_JAPANESE: Wine takes its ANSI code page
# from the locale.
session() {
  code_page=$2
  cp "$data/maze.conf" "$work/game/key.conf"
  start_program "$work/game" env LANG="$1" LC_ALL="$1" "$wine_run" "$prefix" "$dll_dirs" "$tool" \
    --names maze.names key.conf
  wait_for_window "$program_pid" 30 || fail "code page $code_page: no window appeared"
  focus_window "$window"
  wait_title "Maze Duel"
  press Right                # the language row: Japanese
  wait_title "$3"
  sleep 0.5
  [ "$(window_title "$window")" = "$3" ] || fail "code page $code_page: title bar '$(window_title "$window")' after the switch"
  [ -z "$shots" ] || import -window "$window" "$shots/kelconf-win-names-$code_page.png"
  press Escape Return
  wait_exit 0 30
}

session en_US.UTF-8 1252 "Maze Duel"
session ja_JP.UTF-8 932 "迷路デュエル"
echo "2 passed, 0 failed"
