#!/usr/bin/env bash
# Uses kelmor_tester on an X server of its own as a person would: holds and
# releases real keys with xdotool, looks at the window's boxes, closes the
# window, and checks every line the tester printed.
#   kelmor_tester_xvfb.sh TESTER CLOSE_REQUEST CONFIG
# With KELMOR_TESTER_SHOTS=DIR, screenshots of the screen are kept there.
set -euo pipefail

tester=$(realpath "$1")
close_request=$(realpath "$2")
config=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/xvfb.sh
. "$here/../support/xvfb.sh"
begin_window_test tester
export SDL_VIDEODRIVER=x11
program_err=$work/err.log
test_logs+=("$program_err")

# Colour of the window pixel at x, y as #RRGGBB.
pixel() {
    import -window "$window" "$work/shot.png"
    convert "$work/shot.png" -crop "1x1+$1+$2" txt:- | grep -Eo '#[0-9A-Fa-f]{6}' | head -n 1
}

box_centre() { echo "$((16 + ($1 % 5) * 80 + 32)) $((16 + ($1 / 5) * 80 + 32))"; }

keep_shot() {
    if [ -n "${KELMOR_TESTER_SHOTS:-}" ]; then
        mkdir -p "$KELMOR_TESTER_SHOTS"
        import -window root "$KELMOR_TESTER_SHOTS/$1.png"
    fi
}

# The released lines' frame counts must lie in [low, high].
check_frames() {
    local line=$1 low=$2 high=$3 n
    n=$(grep -Ex -- "$line [0-9]+" "$program_out" | awk '{print $3}')
    [ -n "$n" ] || fail "no '$line'"
    [ "$n" -ge "$low" ] && [ "$n" -le "$high" ] || fail "'$line $n': expected $low to $high frames"
}

start_xvfb "$work" || fail "Xvfb did not start"
mkdir -p "$work/save"
cp "$config" "$work/save/key.conf"

# First run: the default path, keys held and let go, after a few idle frames.
start_tester out
sleep 0.3

# B_BUTTON (x) held for about 0.3 s; meanwhile its box is filled and A_BUTTON's is not.
xdotool keydown x
wait_for "B_BUTTON PRESSED"
sleep 0.3
[ "$(pixel $(box_centre 1))" = "#40D060" ] || fail "B_BUTTON's box is not filled while x is held"
[ "$(pixel $(box_centre 0))" = "#303038" ] || fail "A_BUTTON's box is filled although nothing holds it"
keep_shot x-held
xdotool keyup x
wait_for "B_BUTTON RELEASED [0-9]+"
[ "$(pixel $(box_centre 1))" = "#303038" ] || fail "B_BUTTON's box stays filled after x is let go"

# Up, then Right as well, then Up let go, then Right: AXIS1 follows.
xdotool keydown Up
wait_for "AXIS1 UP"
xdotool keydown Right
wait_for "AXIS1 UPRIGHT"
keep_shot up-right-held
xdotool keyup Up
wait_for "AXIS1 RIGHT"
xdotool keyup Right
wait_for "AXIS1 NONE"

# A_BUTTON's two keys held in turns: z, then Return as well, then z let go,
# then Return: one press and one release.
xdotool keydown z
wait_for "A_BUTTON PRESSED"
sleep 0.2
xdotool keydown Return
sleep 0.2
xdotool keyup z
sleep 0.2
xdotool keyup Return
wait_for "A_BUTTON RELEASED [0-9]+"

# AXIS2 reads w a s d directly.
xdotool keydown w
wait_for "AXIS2 UP"
xdotool keydown a
wait_for "AXIS2 UPLEFT"
xdotool keyup w
wait_for "AXIS2 LEFT"
xdotool keyup a
wait_for "AXIS2 NONE"

# Taps are on: an instant tap of c (down and up in one go) is a press, and
# the release follows in the next frame.
xdotool keydown c keyup c
wait_for "C_BUTTON RELEASED 1"
# Two wheel notches, and text typed with shift.
xdotool mousemove --window "$window" 200 100 click 5 click 5
wait_for "WHEEL -[12]"
sleep 0.1
xdotool type --delay 40 'Ok!'
wait_for "TYPED !"

# Escape ends the program.
xdotool keydown Escape
sleep 0.1
xdotool keyup Escape
wait_exit 0

expected="INPUT KELK_x
TYPED x
B_BUTTON PRESSED
B_BUTTON RELEASED n
INPUT KELK_UP
UP_BUTTON PRESSED
AXIS1 UP
AXIS1 STEP UP
INPUT KELK_RIGHT
RIGHT_BUTTON PRESSED
AXIS1 UPRIGHT
AXIS1 STEP RIGHT
UP_BUTTON RELEASED n
AXIS1 RIGHT
RIGHT_BUTTON RELEASED n
AXIS1 NONE
INPUT KELK_z
TYPED z
A_BUTTON PRESSED
INPUT KELK_RETURN
TYPED U+000D
A_BUTTON RELEASED n
INPUT KELK_w
TYPED w
AXIS2 UP
AXIS2 STEP UP
INPUT KELK_a
TYPED a
AXIS2 UPLEFT
AXIS2 STEP LEFT
AXIS2 LEFT
AXIS2 NONE
INPUT KELK_c
TYPED c
C_BUTTON PRESSED
C_BUTTON RELEASED n
WHEELS
INPUT KELK_LSHIFT
INPUT KELK_o
TYPED O
INPUT KELK_k
TYPED k
INPUT KELK_LSHIFT
INPUT KELK_1
TYPED !
INPUT KELK_ESCAPE
TYPED U+001B"
# The two notches come in one frame or in two.
got=$(sed -E 's/ RELEASED [0-9]+$/ RELEASED n/' "$program_out" |
      awk '/^(INPUT KELM_BUTTONWHEELDOWN|WHEEL -[12])$/ { if (!w) print "WHEELS"; w = 1; next } { print }')
[ "$got" = "$expected" ] || fail "printed lines differ from:
$expected"
# Held about 0.3 s and about 0.6 s: at 60 frames a second some 18 and 36
# frames; the bounds leave room for a slow machine.
check_frames "B_BUTTON RELEASED" 6 60
check_frames "A_BUTTON RELEASED" 20 120

# Second run: the path on the command line, ended by closing the window.
start_tester out "$work/save/key.conf"
sleep 0.3
xdotool keydown c
wait_for "C_BUTTON PRESSED"
"$close_request" "$window"
wait_exit 0
[ "$(cat "$program_out")" = "INPUT KELK_c
TYPED c
C_BUTTON PRESSED" ] || fail "unexpected lines at the window's close"
xdotool keyup c

echo "kelmor_tester under Xvfb: all checks passed"
