#!/usr/bin/env bash
# Drives the config tool in a real X window on a game's own configuration
# file: with the game's names from --buttons and from --names it shows every
# listed button, captures new keys, says when one input lands on two
# buttons, and saves what the checker (which reads as the library loads)
# then finds clean under the same names; without them, Save keeps every game
# line byte for byte, a comment block at the top still on top, and says so.
# A key held while the window gains focus back is no binding until it has
# been released.  With the game's defaults (--defaults) and no player's file
# yet, the tool starts from the defaults and Save makes the file with their
# thresholds.  A names file of 10,000 buttons opens a window at most 720
# pixels high that scrolls to its last row.  SCREENSHOT-long.png is that
# list scrolled to the end.
#   kelconf_game_xvfb_test.sh PATH/TO/utf_kelconf PATH/TO/kelconf_check [SCREENSHOT.png]
set -euo pipefail
tool=$(realpath "$1")
check=$(realpath "$2")
shot=${3:-}
# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf-game

start_xvfb "$work" 640x800 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
root_window=$(xwininfo -root | awk '/Window id:/ {print $4}')

buttons=LEFT,RIGHT,THROW,GRAB,MORE_GEMS,PAUSE,ABORT,START,LEVEL
game_file() {
  printf '# Gem Dash keys\nLEFT = KELK_LEFT\nRIGHT = KELK_RIGHT\nTHROW = KELK_x\nGRAB = KELK_c KELJ1_BUTTON1 # grab\nPAUSE = KELK_p\r\nSTART = KELK_RETURN\n' \
    >"$work/game/key.conf"
}
mkdir -p "$work/game"
printf 'buttons %s\n# none of the default groups\ngroups\n' "$(tr , ' ' <<<"$buttons")" >"$work/game/gem.names"

# start ARGS...: runs the tool in the game's folder and waits for its window.
start() {
  start_program "$work/game" "$tool" "$@"
  wait_for_window "$program_pid" || fail "no window appeared"
  focus_window "$window"
}
# Quits and checks the exit status.
quit() {
  press Escape Return
  wait_exit
}
thresholds=$(threshold_lines 8192)

# 1. --buttons: rows 2..10 are the nine buttons, MORE_GEMS (row 6) bound to
# nothing yet; LEVEL (row 10) then gets THROW's key.
game_file
start --groups= --buttons "$buttons" key.conf
press Down Down Down Down Down Down Return m
if [ -n "$shot" ]; then
  press Down Down Down Down Return   # LEVEL in capture mode (blue)
  import -window root "$shot"
  press x
else
  press Down Down Down Down Return x
fi
wait_for -F "KELK_x is also bound to THROW"
press s Return
wait_for -F "save to key.conf"
quit
grep -qx 'kept 1 lines for other buttons' "$work/out.log" || fail "--buttons: the comment line was not kept"
expected="# Gem Dash keys
LEFT = KELK_LEFT
RIGHT = KELK_RIGHT
THROW = KELK_x
GRAB = KELK_c KELJ1_BUTTON1
MORE_GEMS = KELK_m
PAUSE = KELK_p
START = KELK_RETURN
LEVEL = KELK_x
$thresholds"
diff <(echo "$expected") "$work/game/key.conf" || fail "--buttons: saved file differs"
out=$("$check" --buttons "$buttons" --groups= "$work/game/key.conf") ||
  [ $? -eq 0 ] || fail "the checker finds faults in the saved file: $out"
[ "$out" = "$work/game/key.conf:9: KELK_x is bound to more than one user button: THROW (line 4), LEVEL (line 9)" ] ||
  fail "checker: $out"

# 2. --names: the same rows; ABORT (row 8) gets a.
game_file
start --names gem.names -- key.conf
press Down Down Down Down Down Down Down Down Return a
press s Return
wait_for -F "save to key.conf"
quit
grep -qx "ABORT = KELK_a" "$work/game/key.conf" || fail "--names: ABORT not saved"
"$check" --names "$work/game/gem.names" "$work/game/key.conf" >"$work/check.log" || fail "--names: checker: $(cat "$work/check.log")"

# 3. No options: no default button is bound, so the rows are language, font,
# Save and Quit; Save keeps the six game lines and the comment byte for byte,
# the comment block still at the top.
game_file
start key.conf
press s Return
wait_for -F "kept 7 lines for other buttons"
quit
printf '# Gem Dash keys\n%s\n' "$thresholds" >"$work/expected"
printf 'LEFT = KELK_LEFT\nRIGHT = KELK_RIGHT\nTHROW = KELK_x\nGRAB = KELK_c KELJ1_BUTTON1 # grab\nPAUSE = KELK_p\r\nSTART = KELK_RETURN\n' >>"$work/expected"
cmp "$work/expected" "$work/game/key.conf" || fail "no options: the game lines were not kept byte for byte"

# 4. Focus: capture on THROW, focus leaves, Alt goes down, focus comes back
# with Alt still held (SDL2 reports it as a press then), Alt goes up, c.
game_file
start --buttons "$buttons" key.conf
press Down Down Down Down Return
# Keys go to the window under the pointer while the root has the focus: the
# pointer leaves the tool's window first.
xdotool mousemove 630 790
focus_window "$root_window"
xdotool keydown Alt_L
sleep 0.3
focus_window "$window"
xdotool keyup Alt_L
sleep 0.3
press c s Return
wait_for -F "save to key.conf"
quit
grep -qx "THROW = KELK_c" "$work/game/key.conf" || fail "refocus: THROW is $(grep '^THROW' "$work/game/key.conf")"

# 5. The game's defaults and no player's file yet: the tool says it starts
# from the defaults, THROW (row 4) gets t, and Save makes the file with the
# defaults' other bindings and their thresholds of 16384.  A second run
# loads that file.
mkdir -p "$work/game/save"
printf 'LEFT = KELK_LEFT\nRIGHT = KELK_RIGHT\nTHROW = KELK_x\nGRAB = KELK_c\n' >"$work/game/gem.defaults"
threshold_lines 16384 >>"$work/game/gem.defaults"
cp "$work/game/gem.defaults" "$work/defaults.orig"
start --names gem.names --defaults gem.defaults save/key.conf
wait_for -F "no save/key.conf yet: starting from gem.defaults"
press Down Down Down Down Return t s Return
wait_for -F "save to save/key.conf"
quit
diff <(sed 's/^THROW = KELK_x$/THROW = KELK_t/' "$work/defaults.orig") "$work/game/save/key.conf" ||
  fail "defaults: saved file differs"
cmp -s "$work/defaults.orig" "$work/game/gem.defaults" || fail "defaults: the defaults file was written"
start --names gem.names --defaults gem.defaults save/key.conf
press Down Down Down Return g s Return
wait_for -F "save to save/key.conf"
quit
grep -q "starting from" "$work/out.log" && fail "defaults: the second run started from the defaults again"
grep -qx "THROW = KELK_t" "$work/game/save/key.conf" || fail "defaults: the second run lost THROW = KELK_t"
grep -qx "RIGHT = KELK_g" "$work/game/save/key.conf" || fail "defaults: the second run's binding was not saved"
[ "$(grep -c '=16384$' "$work/game/save/key.conf")" -eq 8 ] || fail "defaults: the second run lost the thresholds"

# 6. A names file of 10,000 buttons: the window stops at 720 pixels; q
# jumps to Quit, two rows up is the last button, which takes k.
for i in $(seq 0 9999); do echo "buttons B$i"; done >"$work/game/long.names"
printf 'B0 = KELK_a\n' >"$work/game/long.conf"
start --names long.names long.conf
height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
[ "$height" -le 720 ] || fail "long list: a window $height pixels high"
press q Up Up
if [ -n "$shot" ]; then import -window root "${shot%.png}-long.png"; fi
press Return k s Return
wait_for -F "save to long.conf"
quit
grep -qx "B9999 = KELK_k" "$work/game/long.conf" || fail "long list: the last button's binding was not saved"
grep -qx "B0 = KELK_a" "$work/game/long.conf" || fail "long list: B0 lost its binding"
echo "6 passed, 0 failed"
