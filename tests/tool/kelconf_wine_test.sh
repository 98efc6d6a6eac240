#!/usr/bin/env bash
# Drives the Windows config tool under Wine in a real X window, as a player
# would, in both languages: moves, rebinds a user button from the keyboard,
# saves, sees a save fail while the save folder is gone, saves again, quits;
# checks the console lines (read from a pipe while the tool runs) and the
# saved file. A Japanese font is placed in the prefix's Windows fonts folder,
# where discovery looks, and taken away again. Also checks that a missing
# configuration file ends the tool with status 1.
#   kelconf_wine_test.sh WINE_RUN WINEPREFIX DLL_DIRS utf_kelconf.exe FONT [SHOT_DIR]
# SHOT_DIR receives kelconf-win-en.png and kelconf-win-ja.png, the window in
# each language. No joystick exists under Wine here, so calibration is left
# to the tests with the fake joystick.
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: kelconf_wine_test.sh WINE_RUN WINEPREFIX DLL_DIRS utf_kelconf.exe FONT [SHOT_DIR]" >&2
  exit 2
fi
wine_run=$1
prefix=$2
dll_dirs=$3
tool=$(realpath "$4")
font=$5
shots=${6:-}

# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf-wine
placed=$prefix/drive_c/windows/Fonts/kelconf-wine-test.ttf
trap 'rm -f "$placed"; end_window_test' EXIT
program_limit=120
press_delay=100 press_pause=0.3
[ -f "$font" ] || fail "no Japanese font at $font (scripts/install-deps.sh installs fonts-ipafont-gothic)"
start_xvfb "$work" 640x640 || fail "Xvfb did not start"

# 1. No configuration file: the tool gives up with status 1. Windows ends
# console lines with CR LF.
mkdir "$work/empty"
status=0
(cd "$work/empty" && timeout 60 "$wine_run" "$prefix" "$dll_dirs" "$tool" >"$work/out.log") || status=$?
[ "$status" -eq 1 ] || fail "missing file: exit status $status, expected 1"
[ "$(tr -d '\r' <"$work/out.log")" = "$(printf '0 joysticks detected\nsave/key.conf: cannot load')" ] ||
  fail "missing file: unexpected console lines"

# 2. A session with a Japanese font where the Windows search looks.
mkdir -p "$(dirname "$placed")"
cp "$font" "$placed"
mkdir -p "$work/game/save"
printf 'A_BUTTON = KELK_z KELJ1_BUTTON0\nB_BUTTON = KELK_x\n' >"$work/game/save/key.conf"
start_program_on_pipe "$work/game" "$wine_run" "$prefix" "$dll_dirs" "$tool"
read_console_until '0 joysticks detected' 20 || fail "no joystick line"

wait_for_window "$program_pid" 30 || fail "no window appeared"
focus_window "$window"
sleep 0.5

shot() { [ -z "$shots" ] || { sleep 0.5; import -window "$window" "$shots/$1"; }; }
press Down Down Return     # A_BUTTON, column 1, capture mode
press c                    # the new binding
press Right                # cursor to KELJ1_BUTTON0 so both colours show
shot kelconf-win-en.png
press Up Up Right          # the language row: Japanese
shot kelconf-win-ja.png
mv "$work/game/save" "$work/game/away"
press s Return             # save, with no folder to save in
read_console_until 'save/key.conf: cannot save' 20 || fail "no failed save line"
mv "$work/game/away" "$work/game/save"
press Left Return          # back to English, save again
read_console_until 'save to save/key.conf' 20 || fail "no save line in the pipe while the tool runs"
kill -0 "$program_pid" 2>/dev/null || fail "the tool ended before Quit"
press Escape Return        # quit
read_console_rest
wait_exit 0 30

[ "$(grep -c -x 'save to save/key.conf' "$work/out.log")" -eq 2 ] || fail "expected two save lines"
grep -qx 'C:\\windows\\Fonts\\kelconf-wine-test.ttf' "$work/out.log" ||
  fail "the placed font is not among the console lines"
expected=$(printf 'A_BUTTON = KELK_c KELJ1_BUTTON0\nB_BUTTON = KELK_x')
head -n 2 "$work/game/save/key.conf" | tr -d '\r' | diff <(echo "$expected") - || fail "saved bindings differ"
grep -q '^KELCONFIG_JOYSTICK1_THRESHOULD_DOWN=8192' "$work/game/save/key.conf" || fail "thresholds missing"
echo "1 passed, 0 failed"
