#!/usr/bin/env bash
# Calibrates player 2's pad in the config tool's real X window, through
# SDL's own joystick driver: two fake joysticks (FIFOs, tests/support/xvfb.sh)
# are SDL's joysticks 0 and 1.  On "Threshold2" axis 1 only jitters to -300
# and back while axis 0 is pushed to 18000: RIGHT becomes 9000 and the three
# other sides keep the file's 4200.  Where SDL finds no joystick in a FIFO
# (sdl12-compat reads joysticks through SDL2) the test is skipped: exit 77.
#   kelconf_calibration_xvfb_test.sh PATH/TO/utf_kelconf
set -euo pipefail
tool=$(realpath "$1")
# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf-calibration

start_xvfb "$work" 640x640 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
open_fake_joystick "$work"
open_second_fake_joystick "$work"

mkdir -p "$work/game"
{ echo "A_BUTTON = KELK_z"; threshold_lines 8192 4200; } >"$work/game/key.conf"

start_program "$work/game" "$tool" key.conf
wait_for_window "$program_pid" || fail "no window appeared"
if ! grep -qx '2 joysticks detected' "$work/out.log"; then
  echo "skipped: SDL found no joystick in the FIFOs ($(head -n 1 "$work/out.log"))"
  exit 77
fi
focus_window "$window"

# Rows: language, font, A_BUTTON, Threshold1, Threshold2, Save, Quit.
press Down Down Down Down Return
joystick2_events 2 1 -300
sleep 0.2
joystick2_events 2 1 0
sleep 0.2
joystick2_events 2 0 18000
sleep 0.2
joystick2_events 2 0 0
sleep 0.2
press Return s Return
wait_for -F "save to key.conf"
press Escape Return
wait_exit

expected="A_BUTTON = KELK_z
$(threshold_lines 8192 4200 | sed 's/JOYSTICK1_THRESHOULD_RIGHT=4200/JOYSTICK1_THRESHOULD_RIGHT=9000/')"
diff <(echo "$expected") "$work/game/key.conf" || fail "calibrated thresholds differ"
echo "1 passed, 0 failed"
