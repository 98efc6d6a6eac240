#!/usr/bin/env bash
# A game's loop at 10 frames a second in a real window under Xvfb: instant
# taps (down and up in one go) from xdotool must each give a press, with the
# game's own poll loop before and after kel_update; xdotool type must give
# the typed text; a joystick button tapped through SDL's joystick driver
# must give a press too.
#   taps_window_xvfb.sh PROGRAM
# The joystick is a FIFO that speaks the Linux joystick API's 8-byte event
# records, named in SDL_JOYSTICK_DEVICE; classic SDL 1.2 takes it for a
# joystick of 2 axes and 2 buttons.  Where SDL finds no joystick there
# (sdl12-compat reads devices through SDL2), that part says so and is
# skipped.
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/../support/lsan_x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-taps.XXXXXX")
out="$work/out"
xvfb_pid=""
program_pid=""

cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    exec 7>&- 2>/dev/null || true
    stop_xvfb
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -e "$out" ]; then echo "--- program output:" >&2; cat "$out" >&2; fi
    if [ -e "$work/err" ]; then echo "--- program errors:" >&2; cat "$work/err" >&2; fi
    exit 1
}

# shellcheck source=../support/xvfb.sh
. "$here/../support/xvfb.sh"

wait_for() { # extended regex, up to 5 s
    local i
    for i in $(seq 100); do
        grep -Eqx -- "$1" "$out" && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "program ended while waiting for '$1'"
        sleep 0.05
    done
    fail "no line '$1'"
}

# A joystick record: time (4 bytes), value (2), type (1: button, 2: axis),
# number (1), little-endian.
js_record() { # VALUE TYPE NUMBER
    printf "\\x00\\x00\\x00\\x00\\x$(printf %02x "$1")\\x00\\x$(printf %02x "$2")\\x$(printf %02x "$3")"
}

start_xvfb "$work" || fail "Xvfb did not start"
mkfifo "$work/js0"
# Held open for reading and writing, so that SDL's blocking opens return.
exec 7<>"$work/js0"

for mode in before after; do
    : >"$out"
    (cd "$work" && SDL_VIDEODRIVER=x11 SDL_JOYSTICK_DEVICE="$work/js0" exec "$program" "$mode" 60) \
        >"$out" 2>"$work/err" &
    program_pid=$!
    window=$(timeout 10 xdotool search --sync --name '^Kelmor taps$' | head -n 1) || true
    [ -n "$window" ] || fail "the window did not appear ($mode)"
    timeout 5 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
    wait_for "READY [0-9]+ joysticks"
    sleep 0.3

    # Ten instant taps, each in a frame of its own.
    for i in $(seq 10); do
        xdotool keydown a keyup a
        sleep 0.25
    done
    sleep 0.3
    taps=$(grep -cx 'PRESS KELK_a' "$out" || true)
    [ "$taps" -eq 10 ] || fail "$mode: ten instant taps gave $taps presses"

    # Typed text, shift and all.
    xdotool type --delay 30 'Hi, Kel!'
    sleep 0.5
    text=$(awk '$1 == "CHAR" { printf "%c", $2 }' "$out")
    [ "$text" = "aaaaaaaaaaHi, Kel!" ] || fail "$mode: typed text '$text'"
    presses=$(grep -c '^PRESS KELK_LSHIFT$' "$out" || true)
    [ "$presses" -ge 1 ] || fail "$mode: the shift of the capitals gave no press"

    if grep -qx 'READY 1 joysticks' "$out"; then
        # Button 0 pressed and released in one write: a tap within a frame.
        { js_record 1 1 0; js_record 0 1 0; } >&7
        wait_for "PRESS KELJ1_BUTTON0"
        # Axis 0 to the left, past the threshold, and back, likewise.
        { js_record 0 2 0 | head -c 4; printf '\x00\x80\x02\x00'; js_record 0 2 0; } >&7
        wait_for "PRESS KELJ1_LEFT"
        echo "$mode: joystick taps through SDL's joystick driver: passed"
    else
        echo "$mode: joystick row skipped: needs a real device (SDL found no joystick in the FIFO)"
    fi

    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    echo "$mode: ten instant taps gave ten presses; typed text arrived whole"
done
echo "taps under Xvfb: all checks passed"
