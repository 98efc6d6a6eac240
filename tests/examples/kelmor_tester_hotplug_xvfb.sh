#!/usr/bin/env bash
# Pads that come and go, in kelmor_tester's window on an X server of its own,
# on classic SDL 1.2 with pads made of FIFOs (tests/support/xvfb.sh): both
# paths listed in SDL_JOYSTICK_DEVICE are missing at the start.  A pad comes
# and is found, is pulled out while its button is held and comes back as
# joystick 1 with player 1's binding; then with two pads the first leaves
# and player 2's pad stays joystick 2.  The play is recorded and replayed to
# the same lines.
#   kelmor_tester_hotplug_xvfb.sh TESTER
# sdl12-compat takes no FIFO as a joystick: the test says so and ends with
# 77, which CTest reports as a skip.
set -euo pipefail

tester=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/xvfb.sh
. "$here/../support/xvfb.sh"
begin_window_test hotplug
out="$work/recorded"

fail() {
    echo "FAIL: $*" >&2
    for f in recorded replayed err; do
        if [ -e "$work/$f" ]; then echo "--- $f:" >&2; cat "$work/$f" >&2; fi
    done
    exit 1
}

sdl=$(ldd "$tester" | awk '/libSDL-1\.2/ {print $3}')
if [ -n "$sdl" ] && grep -qa 'libSDL2' "$sdl"; then
    echo "skipped: needs classic SDL 1.2 (sdl12-compat takes no FIFO as a joystick)"
    exit 77
fi

# Player 1 on joystick 1's button 0, player 2 on joystick 2's.
cat >"$work/key.conf" <<'EOF'
A_BUTTON = KELK_z KELJ1_BUTTON0
B_BUTTON = KELK_x KELJ2_BUTTON0
EOF
export SDL_JOYSTICK_DEVICE="$work/js0:$work/js1"
pad_fd=(-1 -1)

# plug N: the FIFO jsN, made under another name with its writer already on
# it and moved into place, so that SDL never opens it without a writer.
plug() {
    local fd
    mkfifo "$work/js$1.new"
    exec {fd}<>"$work/js$1.new"
    mv "$work/js$1.new" "$work/js$1"
    pad_fd[$1]=$fd
}

# pull N: stops writing to jsN and removes it.
pull() {
    local fd=${pad_fd[$1]}
    rm "$work/js$1"
    exec {fd}>&-
    pad_fd[$1]=-1
}

# button N BUTTON VALUE: a button record on pad N.
button() {
    joystick_records "${pad_fd[$1]}" 1 "$2" "$3"
}

# Waits up to 5 s for the COUNTth line (default 1) that matches REGEX.
wait_for() {
    local i
    for i in $(seq 100); do
        [ "$(grep -Ecx -- "$1" "$out")" -ge "${2:-1}" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "tester ended while waiting for '$1'"
        sleep 0.05
    done
    fail "no line '$1'"
}

wait_exit() {
    local i status=0
    for i in $(seq 200); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid" || status=$?
            program_pid=""
            [ "$status" -eq 0 ] || fail "tester ended with status $status"
            return 0
        fi
        sleep 0.05
    done
    fail "tester did not end"
}

start_tester() {
    out=$work/$1
    shift
    (cd "$work" && SDL_VIDEODRIVER=x11 exec "$tester" "$@") >"$out" 2>"$work/err" &
    program_pid=$!
    open_titled_window '^Kelmor tester$' 20 || fail "no tester window to use"
}

start_xvfb "$work" || fail "Xvfb did not start"
start_tester recorded --hotplug --record "$work/play.rec" key.conf
sleep 0.3
grep -q '^JOYSTICK' "$out" && fail "a pad before any was plugged in"

# One pad, plugged in after the start.
plug 0
wait_for "JOYSTICK 1 PAD $work/js0"
button 0 0 1
wait_for "A_BUTTON PRESSED"
sleep 0.1
# Pulled out while held: released.
pull 0
wait_for "JOYSTICK 1 NO PAD"
wait_for "A_BUTTON RELEASED [0-9]+"
sleep 0.1
# Back: joystick 1 again, with player 1's binding.
plug 0
wait_for "JOYSTICK 1 PAD $work/js0" 2
button 0 0 1
wait_for "A_BUTTON PRESSED" 2
sleep 0.1
button 0 0 0
wait_for "A_BUTTON RELEASED [0-9]+" 2

# Two pads: player 2's comes, both hold their button, the first leaves.
plug 1
wait_for "JOYSTICK 2 PAD $work/js1"
button 1 0 1
wait_for "B_BUTTON PRESSED"
button 0 0 1
wait_for "A_BUTTON PRESSED" 3
sleep 0.1
pull 0
wait_for "JOYSTICK 1 NO PAD" 2
wait_for "A_BUTTON RELEASED [0-9]+" 3
# Player 2's pad is still joystick 2: the rescan reopened its FIFO, which
# reports nothing on an open, so its button reads released until it
# reports again.
button 1 0 0
button 1 0 1
wait_for "B_BUTTON PRESSED" 2
sleep 0.1
button 1 0 0
wait_for "B_BUTTON RELEASED [0-9]+" 2
grep -q "JOYSTICK 2 NO PAD" "$out" && fail "player 2's pad left joystick 2"
xdotool key Escape
wait_exit

head -n 1 "$work/play.rec" | grep -qx "KELMOR_RECORDING 2" || fail "a pad that came takes format 2"
grep -q " KELJ1_BUTTONS=2" "$work/play.rec" || fail "the recording has no pad coming"

# The replay gives the same lines, but for the pads (live ones: none).
start_tester replayed --replay "$work/play.rec" key.conf
wait_exit
grep -v '^JOYSTICK' "$work/recorded" >"$work/recorded-inputs" || true
cmp -s "$work/recorded-inputs" "$work/replayed" || fail "the replay printed other lines than the play"
echo "pads that come and go under Xvfb: $(wc -l <"$work/recorded") lines; the replay gives the same inputs"
