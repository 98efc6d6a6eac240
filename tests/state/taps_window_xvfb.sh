#!/usr/bin/env bash
# A game's loop at 10 frames a second in a real window under Xvfb: instant
# taps (down and up in one go) from xdotool must each give a press, with the
# game's own poll loop before and after kel_update; xdotool type must give
# the typed text; double taps and double clicks one to two frames apart
# must give two presses each, of the input and of its user button; the
# keypad's 8 must type "8" with KELK_KP8; a joystick button tapped through
# SDL's joystick driver must give a press too.
#   taps_window_xvfb.sh PROGRAM [keys|joystick]
# keys (the default) checks the keys and the text, joystick the joystick
# taps.  The joystick is the fake one of tests/support/xvfb.sh; where SDL
# finds no joystick there (sdl12-compat) the joystick run says so and ends
# with 77, which CTest reports as a skip.
set -euo pipefail

program=$(realpath "$1")
part=${2:-keys}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/xvfb.sh
. "$here/../support/xvfb.sh"
begin_window_test taps
export SDL_VIDEODRIVER=x11
program_err=$work/err.log
test_logs+=("$program_err")

start_xvfb "$work" || fail "Xvfb did not start"
open_fake_joystick "$work"

for mode in before after; do
    start_program "$work" "$program" "$mode" 60
    open_titled_window '^Kelmor taps$' 10 || fail "no window to use ($mode)"
    wait_for "READY [0-9]+ joysticks"
    sleep 0.3

    if [ "$part" = joystick ]; then
        if ! grep -qx 'READY 1 joysticks' "$program_out"; then
            echo "skipped: needs a real device (SDL found no joystick in the FIFO)"
            exit 77
        fi
        # Button 0 pressed and released in one write: a tap within a frame.
        joystick_events 1 0 1  1 0 0
        wait_for "PRESS KELJ1_BUTTON0"
        # Axis 0 to the left, past the threshold, and back, likewise.
        joystick_events 2 0 -32768  2 0 0
        wait_for "PRESS KELJ1_LEFT"
        echo "$mode: joystick taps through SDL's joystick driver: passed"
        end_program
        continue
    fi

    # Ten instant taps, each in a frame of its own.
    for i in $(seq 10); do
        xdotool keydown a keyup a
        sleep 0.25
    done
    sleep 0.3
    taps=$(grep -cx 'PRESS KELK_a' "$program_out" || true)
    [ "$taps" -eq 10 ] || fail "$mode: ten instant taps gave $taps presses"

    # Typed text, shift and all.
    xdotool type --delay 30 'Hi, Kel!'
    sleep 0.5
    text=$(awk '$1 == "CHAR" { printf "%c", $2 }' "$program_out")
    [ "$text" = "aaaaaaaaaaHi, Kel!" ] || fail "$mode: typed text '$text'"
    presses=$(grep -c '^PRESS KELK_LSHIFT$' "$program_out" || true)
    [ "$presses" -ge 1 ] || fail "$mode: the shift of the capitals gave no press"

    # Double taps of b and double clicks, the second 1 to 2 frames after the
    # first: two presses each, and two of the user button bound to each.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 80)) $((Y + 60))
    sleep 0.3
    for gap in 0.12 0.15 0.2; do
        xdotool keydown b keyup b
        sleep "$gap"
        xdotool keydown b keyup b
        sleep 0.4
        xdotool click 1
        sleep "$gap"
        xdotool click 1
        sleep 0.4
    done
    for line in 'PRESS KELK_b' 'BUTTON 0' 'PRESS KELM_BUTTONLEFT' 'BUTTON 1'; do
        n=$(grep -cx "$line" "$program_out" || true)
        [ "$n" -eq 6 ] || fail "$mode: three double taps and three double clicks gave $n lines '$line', not 6"
    done

    # The keypad's 8 types "8", and kel_next_char_and_key names its key.
    xdotool key KP_8
    wait_for "TYPED 56 KELK_KP8"

    end_program
    echo "$mode: ten instant taps gave ten presses; typed text arrived whole; double taps and clicks gave two presses each; the keypad typed 8 with KELK_KP8"
done
echo "taps under Xvfb ($part): all checks passed"
