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
export SDL_VIDEODRIVER=x11
program_err=$work/err.log
test_logs=("$work/recorded.log" "$work/replayed.log" "$program_err")

if uses_sdl12_compat "$tester"; then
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

# plug N, pull N: pad N (the FIFO jsN) comes, goes.
plug() {
    plug_fake_joystick "$work/js$1"
    pad_fd[$1]=$plugged_fd
}

pull() {
    pull_fake_joystick "$work/js$1" "${pad_fd[$1]}"
    pad_fd[$1]=-1
}

# button N BUTTON VALUE: a button record on pad N.
button() {
    joystick_records "${pad_fd[$1]}" 1 "$2" "$3"
}

start_xvfb "$work" || fail "Xvfb did not start"
start_tester recorded --hotplug --record "$work/play.rec" key.conf
sleep 0.3
grep -q '^JOYSTICK' "$program_out" && fail "a pad before any was plugged in"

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
grep -q "JOYSTICK 2 NO PAD" "$program_out" && fail "player 2's pad left joystick 2"
xdotool key Escape
wait_exit

head -n 1 "$work/play.rec" | grep -qx "KELMOR_RECORDING 2" || fail "a pad that came takes format 2"
grep -q " KELJ1_BUTTONS=2" "$work/play.rec" || fail "the recording has no pad coming"

# The replay gives the same lines, but for the pads (live ones: none).
start_tester replayed --replay "$work/play.rec" key.conf
wait_exit
grep -v '^JOYSTICK' "$work/recorded.log" >"$work/recorded-inputs" || true
cmp -s "$work/recorded-inputs" "$work/replayed.log" || fail "the replay printed other lines than the play"
echo "pads that come and go under Xvfb: $(wc -l <"$work/recorded.log") lines; the replay gives the same inputs"
