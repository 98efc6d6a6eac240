# Sourced by the window tests, scripts/run-tool.sh and scripts/screenshots.sh.
#   start_xvfb DIR [WIDTHxHEIGHT]
# Starts an X server of its own on a display it picks itself (its number
# comes back on fd 3), exports DISPLAY and sets xvfb_pid.  Key repeat is
# pushed far out so that a held key stays one press.  The server does not
# reset when its last client leaves (xdpyinfo below, or a program run before
# the next): a client that connects during a reset is refused.  Returns 1
# when the server does not come up; its log is DIR/xvfb.log.
start_xvfb() {
    local dir=$1 screen=${2:-640x480}
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset -ardelay 60000 -arinterval 60000 \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local i
    for i in $(seq 100); do
        if [ -s "$dir/display" ]; then
            export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/xvfb.log" >&2
    return 1
}

#   stop_xvfb
# Stops the server of start_xvfb and waits until it is gone: a server that is
# still closing can take the socket of the next one, which may be given the
# same display number.
stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

#   begin_window_test NAME
# The common start of a window test: what Xlib leaks is no leak of the
# program's in a sanitizer build; work is a new temporary folder; at exit
# the program of program_pid (if any) is ended, the fake joystick closed,
# the X server stopped and work removed.
begin_window_test() {
    local support
    support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export LSAN_OPTIONS="suppressions=$support/lsan_x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    work=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-$1.XXXXXX")
    program_pid=
    xvfb_pid=
    trap end_window_test EXIT
}

end_window_test() {
    if [ -n "${program_pid:-}" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "${fake_joystick_fd:-}" ]; then exec {fake_joystick_fd}>&-; fi
    if [ -n "${fake_joystick2_fd:-}" ]; then exec {fake_joystick2_fd}>&-; fi
    stop_xvfb
    wait 2>/dev/null || true
    rm -rf "$work"
}

#   wait_for_window PID [SECONDS]
# Waits up to SECONDS (default 10) for a visible window of the program PID
# and sets window to its id; returns 1 when none appears or PID ends first.
# SDL 1.2 may set no process id on its window, nor does Wine give the one
# of PID: the one visible window then, which is not the root.
wait_for_window() {
    local root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    window=
    for _ in $(seq $((${2:-10} * 10))); do
        window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1 || true)
        [ -z "$window" ] && window=$(xdotool search --onlyvisible --name '.*' 2>/dev/null |
                                     grep -vx "$((root))" | head -n1 || true)
        [ -n "$window" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

#   focus_window WINDOW
# Gives WINDOW the keyboard focus and the program time to see it: the config
# tool takes a key press in the 600 ms after a focus gain only once that key
# has been released.
focus_window() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.8
}

#   open_titled_window REGEX SECONDS
# Waits up to SECONDS for a window whose title matches REGEX, sets window to
# its id and gives it the focus; returns 1, saying why, when no such window
# appears or it does not take the focus.
open_titled_window() {
    window=$(timeout "$2" xdotool search --sync --name "$1" | head -n 1) || true
    [ -n "$window" ] || { echo "no window titled '$1' appeared" >&2; return 1; }
    timeout 5 xdotool windowfocus --sync "$window" || { echo "cannot focus the window" >&2; return 1; }
}

#   open_fake_joystick DIR
# Makes DIR/js0, a FIFO that speaks the Linux joystick API's event records,
# and names it in SDL_JOYSTICK_DEVICE: the classic SDL 1.2 opens it as a
# joystick of 2 axes and 2 buttons (sdl12-compat reads joysticks through
# SDL2, which needs a real device).  It is held open read-write on fd
# fake_joystick_fd, so that SDL's blocking open returns.
open_fake_joystick() {
    mkfifo "$1/js0"
    exec {fake_joystick_fd}<>"$1/js0"
    export SDL_JOYSTICK_DEVICE="$1/js0"
}

#   open_second_fake_joystick DIR
# After open_fake_joystick: DIR/js1 the same way, SDL's joystick 1 (player
# 2's pad), on fd fake_joystick2_fd; joystick2_events writes to it.
open_second_fake_joystick() {
    mkfifo "$1/js1"
    exec {fake_joystick2_fd}<>"$1/js1"
    export SDL_JOYSTICK_DEVICE="$SDL_JOYSTICK_DEVICE:$1/js1"
}

#   joystick_events TYPE NUMBER VALUE [TYPE NUMBER VALUE]...
# Writes event records to the fake joystick in one write, so that a press
# and its release can land in one frame.  A record, little-endian: time (4
# bytes), value (2, signed), type (1: button, 2: axis), number (1).
joystick_events() {
    joystick_records "$fake_joystick_fd" "$@"
}

#   joystick2_events TYPE NUMBER VALUE [TYPE NUMBER VALUE]...
# The same for the second fake joystick.
joystick2_events() {
    joystick_records "$fake_joystick2_fd" "$@"
}

joystick_records() {
    local fd=$1 records="" record
    shift
    while [ $# -ge 3 ]; do
        printf -v record '\\x00\\x00\\x00\\x00\\x%02x\\x%02x\\x%02x\\x%02x' \
               $(($3 & 255)) $((($3 >> 8) & 255)) "$1" "$2"
        records+=$record
        shift 3
    done
    printf %b "$records" >&"$fd"
}

#   window_title WINDOW
# The window's title as the window manager reads it (_NET_WM_NAME, UTF-8);
# empty when it has none.
window_title() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

#   wait_window_title WINDOW TITLE [SECONDS]
# Waits up to SECONDS (default 5) until WINDOW's title is TITLE; returns 1
# when it does not become so.
wait_window_title() {
    for _ in $(seq $((${3:-5} * 10))); do
        [ "$(window_title "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
