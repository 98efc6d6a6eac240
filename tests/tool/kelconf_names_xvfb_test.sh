#!/usr/bin/env bash
# Drives the config tool in a real X window on the maze game's names file:
# its title in the title bar and on top, its labels in the rows (one too
# wide for its column, cut), in English and in Japanese; a key that play's
# buttons share is said to be "also bound", the same key on a menu button
# is not, since menus and play are read apart.
#   kelconf_names_xvfb_test.sh PATH/TO/utf_kelconf DATA_DIR [SHOT_DIR]
# DATA_DIR holds maze.names and maze.conf; SHOT_DIR receives
# kelconf-names-en.png and kelconf-names-ja.png, the window in each language.
set -euo pipefail
tool=$(realpath "$1")
data=$(realpath "$2")
shots=${3:-}
# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf-names

start_xvfb "$work" 640x800 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
mkdir -p "$work/game"
cp "$data/maze.names" "$work/game/maze.names"
cp "$data/maze.conf" "$work/game/key.conf"

start_program "$work/game" "$tool" --names maze.names key.conf
wait_for_window "$program_pid" || fail "no window appeared"
focus_window "$window"

shot() { [ -z "$shots" ] || { sleep 0.3; import -window "$window" "$shots/$1"; }; }
wait_title() { wait_window_title "$window" "$1" || fail "title bar '$(window_title "$window")', expected '$1'"; }

wait_title "Maze Duel"
# Rows: 2 MENU_UP .. 7 MENU_BACK, 8 P1_UP .. 12 P1_DIG, 13 P2_UP .. 17
# P2_DIG, 18 PAUSE, 19 Save, 20 Quit.
# P1_DIG's second binding becomes Space: P2_DIG (play) has it, MENU_OK
# (menu) too.
press Down Down Down Down Down Down Down Down Down Down Down Down Right Return space
wait_for -F "KELK_SPACE is also bound to P2_DIG"
# MENU_UP's second binding becomes w, which only P2_UP (play) has.
press Up Up Up Up Up Up Up Up Up Up Return w
shot kelconf-names-en.png
press Up Up Right   # the language row: Japanese
wait_title "迷路デュエル"
press Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Return
shot kelconf-names-ja.png   # PAUSE's second cell in capture mode
press p
press s Return
wait_for -F "save to key.conf"
press Escape Return
wait_exit

also=$(grep 'is also bound to' "$work/out.log" || true)
[ "$also" = "KELK_SPACE is also bound to P2_DIG" ] || fail "also bound lines: $also"
grep -qx "P1_DIG = KELK_RETURN KELK_SPACE" "$work/game/key.conf" || fail "P1_DIG not saved"
grep -qx "MENU_UP = KELK_UP KELK_w" "$work/game/key.conf" || fail "MENU_UP not saved"
grep -qx "PAUSE = KELK_ESCAPE KELK_p" "$work/game/key.conf" || fail "PAUSE not saved"
echo "1 passed, 0 failed"
