#!/usr/bin/env bash
# A pad plugged in after the config tool started, in its real X window on
# classic SDL 1.2: a FIFO pad (tests/support/xvfb.sh) whose path is listed in
# SDL_JOYSTICK_DEVICE but missing at the start.  The console tells it, its
# threshold row appears, calibration and capture work with it, and the
# console tells when it is pulled out.  sdl12-compat takes no FIFO as a
# joystick: the test is skipped there (exit 77).
#   kelconf_hotplug_xvfb_test.sh PATH/TO/utf_kelconf
set -euo pipefail
tool=$(realpath "$1")
# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf-hotplug

if uses_sdl12_compat "$tool"; then
  echo "skipped: needs classic SDL 1.2 (sdl12-compat takes no FIFO as a joystick)"
  exit 77
fi

start_xvfb "$work" 640x640 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
export SDL_JOYSTICK_DEVICE="$work/js0"

mkdir -p "$work/game"
{ echo "A_BUTTON = KELK_z"; threshold_lines 8192; } >"$work/game/key.conf"

start_program "$work/game" "$tool" key.conf
wait_for_window "$program_pid" || fail "no window appeared"
wait_for '0 joysticks detected'
focus_window "$window"

# The pad comes.
plug_fake_joystick "$work/js0"
fake_joystick_fd=$plugged_fd
wait_for -F "joystick plugged in: $work/js0"
if [ -n "${KELCONF_HOTPLUG_SHOT:-}" ]; then sleep 0.3; import -window root "$KELCONF_HOTPLUG_SHOT"; fi

# Rows now: language, font, A_BUTTON, Threshold1, Save, Quit.  Calibrate:
# the stick right to 18000 and back, the pad's button 0 ends it.
press Down Down Down Return
joystick_events 2 0 18000
sleep 0.2
joystick_events 2 0 0
sleep 0.2
joystick_events 1 0 1
sleep 0.2
joystick_events 1 0 0
sleep 0.2
# Capture: the pad's button 1 becomes A_BUTTON's binding.
press Up Return
joystick_events 1 1 1
sleep 0.2
joystick_events 1 1 0
sleep 0.2
press s Return
wait_for -F 'save to key.conf'

# Pulled out: the console says so.
pull_fake_joystick "$work/js0" "$fake_joystick_fd"
fake_joystick_fd=
wait_for -F "joystick removed: $work/js0"
press Escape Return
wait_exit

grep -qx 'A_BUTTON = KELJ1_BUTTON1' "$work/game/key.conf" || fail "the pad's button was not captured: $(cat "$work/game/key.conf")"
grep -qx 'KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=9000' "$work/game/key.conf" ||
  fail "the pad was not calibrated: $(cat "$work/game/key.conf")"
grep -qx 'KELCONFIG_JOYSTICK0_THRESHOULD_LEFT=8192' "$work/game/key.conf" || fail "a side not pushed changed"
echo "1 passed, 0 failed"
