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
fail() { echo "FAIL: $*"; echo "--- console:"; cat "$work/out.log" 2>/dev/null || true; exit 1; }

sdl=$(ldd "$tool" | awk '/libSDL-1\.2/ {print $3}')
if [ -n "$sdl" ] && grep -qa 'libSDL2' "$sdl"; then
  echo "skipped: needs classic SDL 1.2 (sdl12-compat takes no FIFO as a joystick)"
  exit 77
fi

start_xvfb "$work" 640x640 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
export SDL_JOYSTICK_DEVICE="$work/js0"

mkdir -p "$work/game"
{
  echo "A_BUTTON = KELK_z"
  for j in 0 1; do for d in RIGHT LEFT UP DOWN; do echo "KELCONFIG_JOYSTICK${j}_THRESHOULD_$d=8192"; done; done
} >"$work/game/key.conf"

wait_line() { # REGEX: up to 5 s for a console line
  for _ in $(seq 50); do grep -Eqx -- "$1" "$work/out.log" && return 0; sleep 0.1; done
  fail "no console line '$1'"
}
press() { xdotool key --delay 80 "$@"; sleep 0.2; }

: >"$work/out.log"
(cd "$work/game" && exec timeout 60 "$tool" key.conf >"$work/out.log") &
program_pid=$!
wait_for_window "$program_pid" || fail "no window appeared"
wait_line '0 joysticks detected'
focus_window "$window"

# The pad comes: made under another name with its writer on it, then moved
# into place, so that SDL never opens it without a writer.
mkfifo "$work/js0.new"
exec {fake_joystick_fd}<>"$work/js0.new"
mv "$work/js0.new" "$work/js0"
wait_line "joystick plugged in: $work/js0"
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
wait_line 'save to key.conf'

# Pulled out: the console says so.
rm "$work/js0"
exec {fake_joystick_fd}>&-
fake_joystick_fd=
wait_line "joystick removed: $work/js0"
press Escape Return
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit status $status after Quit"

grep -qx 'A_BUTTON = KELJ1_BUTTON1' "$work/game/key.conf" || fail "the pad's button was not captured: $(cat "$work/game/key.conf")"
grep -qx 'KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=9000' "$work/game/key.conf" ||
  fail "the pad was not calibrated: $(cat "$work/game/key.conf")"
grep -qx 'KELCONFIG_JOYSTICK0_THRESHOULD_LEFT=8192' "$work/game/key.conf" || fail "a side not pushed changed"
echo "1 passed, 0 failed"
