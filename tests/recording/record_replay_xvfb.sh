#!/usr/bin/env bash
# Records a short play of kelmor_tester on an X server of its own, driven by
# xdotool (keys and a mouse button), or by a joystick, then replays the
# recording with no input and checks that the tester prints the same lines,
# frame counts included.
#   record_replay_xvfb.sh TESTER CONFIG [keys|joystick]
# The joystick is the fake one of tests/support/xvfb.sh; on sdl12-compat,
# which takes no FIFO as a joystick, the joystick play says so and ends with
# 77, which CTest reports as a skip.
set -euo pipefail

tester=$(realpath "$1")
config=$(realpath "$2")
part=${3:-keys}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/xvfb.sh
. "$here/../support/xvfb.sh"
begin_window_test record
export SDL_VIDEODRIVER=x11
program_err=$work/err.log
test_logs=("$work/recorded.log" "$work/replayed.log" "$program_err")

start_xvfb "$work" || fail "Xvfb did not start"
cp "$config" "$work/key.conf"

open_fake_joystick "$work"
if [ "$part" = joystick ] && uses_sdl12_compat "$tester"; then
    echo "skipped: needs a real device (sdl12-compat takes no FIFO as a joystick)"
    exit 77
fi

# The play: keys held and let go, a mouse click on the window, Escape; or
# the joystick's button and stick, Escape.
start_tester recorded --record "$work/play.rec" key.conf
sleep 0.3
if [ "$part" = keys ]; then
    xdotool keydown x
    wait_for "B_BUTTON PRESSED"
    sleep 0.2
    xdotool keydown Up
    wait_for "AXIS1 UP"
    xdotool keyup x
    wait_for "B_BUTTON RELEASED [0-9]+"
    xdotool keydown Right
    wait_for "AXIS1 UPRIGHT"
    xdotool keyup Up keyup Right
    wait_for "AXIS1 NONE"
    xdotool keydown z
    wait_for "A_BUTTON PRESSED"
    xdotool keyup z
    wait_for "A_BUTTON RELEASED [0-9]+"
    xdotool mousemove --window "$window" 40 40 mousedown 1
    wait_for "E_BUTTON PRESSED"
    sleep 0.2
    xdotool mouseup 1
    wait_for "E_BUTTON RELEASED [0-9]+"
    xdotool keydown w keydown a
    wait_for "AXIS2 UPLEFT"
    sleep 0.1
else
    joystick_events 1 0 1
    wait_for "A_BUTTON PRESSED"
    sleep 0.1
    joystick_events 1 0 0
    wait_for "A_BUTTON RELEASED [0-9]+"
    joystick_events 2 0 -32767
    wait_for "AXIS1 LEFT"
    sleep 0.1
    joystick_events 2 0 0
    wait_for "AXIS1 NONE"
fi
xdotool keydown Escape
sleep 0.1
xdotool keyup Escape keyup w keyup a
wait_exit

head -n 1 "$work/play.rec" | grep -qx "KELMOR_RECORDING 1" || fail "the recording has no first line"
tail -n 1 "$work/play.rec" | grep -Eqx "END [0-9]+" || fail "the recording has no END line"
if [ "$part" = joystick ]; then
    grep -q " down:KELJ1_BUTTON0" "$work/play.rec" || fail "the recording has no press of the joystick's button"
fi

# The replay, with no input at all: the same lines.
start_tester replayed --replay "$work/play.rec" key.conf
wait_exit
cmp -s "$work/recorded.log" "$work/replayed.log" || fail "the replay printed other lines than the play"
echo "record and replay under Xvfb ($part): $(wc -l <"$work/recorded.log") lines, the same both times"
