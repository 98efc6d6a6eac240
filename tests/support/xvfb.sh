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
# program's in a sanitizer build; work is a new temporary folder, and the
# program's output goes to work/out.log (program_out, which fail shows); at
# exit the program (if any) is ended, the fake joystick closed, the X server
# stopped and work removed.  A test with more to undo at exit sets its own
# trap that calls end_window_test last.
begin_window_test() {
    local support
    support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export LSAN_OPTIONS="suppressions=$support/lsan_x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    work=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-$1.XXXXXX")
    program_pid=
    program_out=$work/out.log
    program_err=
    test_logs=("$program_out")
    xvfb_pid=
    trap end_window_test EXIT
}

end_window_test() {
    if [ -n "${program_pid:-}" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "${console_fd:-}" ]; then exec {console_fd}<&-; fi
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
    # Only a mapped window can take the focus: a window found by its title
    # before its client maps it answers the focus request with BadMatch.
    window=$(timeout "$2" xdotool search --sync --onlyvisible --name "$1" | head -n 1) || true
    [ -n "$window" ] || { echo "no window titled '$1' appeared" >&2; return 1; }
    for _ in 1 2 3 4 5; do
        timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null && return 0
        sleep 0.2
    done
    echo "cannot focus the window" >&2
    return 1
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

# The helpers below are the window tests' common verbs.  They use these
# variables, which begin_window_test sets up:
#   program_pid  the program under test, once started
#   program_out  the file its standard output goes to (work/out.log)
#   program_err  the file its standard error goes to (empty: the test's own)
#   test_logs    the files fail shows, an array (program_out)
# and these, which a test may set: program_limit (start_program), and
# press_delay and press_pause (press).

#   fail MESSAGE
# Ends the test with status 1: "FAIL: MESSAGE" on standard error, then each
# file of test_logs that exists, under its name.
fail() {
    echo "FAIL: $*" >&2
    local f
    for f in "${test_logs[@]}"; do
        if [ -e "$f" ]; then echo "--- $(basename "$f"):" >&2; cat "$f" >&2; fi
    done
    exit 1
}

#   start_program DIR COMMAND...
# Runs COMMAND in DIR in the background, ended after program_limit seconds
# (default 60), with its standard output in program_out (emptied first);
# sets program_pid.
start_program() {
    local dir=$1
    shift
    : >"$program_out"
    if [ -n "${program_err:-}" ]; then
        (cd "$dir" && exec timeout "${program_limit:-60}" "$@" >"$program_out" 2>"$program_err") &
    else
        (cd "$dir" && exec timeout "${program_limit:-60}" "$@" >"$program_out") &
    fi
    program_pid=$!
}

#   start_program_on_pipe DIR COMMAND...
# As start_program, but the standard output goes into a pipe, from which
# read_console_until reads it while the program runs: a line must be
# readable there as soon as the program has written it.
start_program_on_pipe() {
    local dir=$1
    shift
    : >"$program_out"
    rm -f "$work/console"
    mkfifo "$work/console"
    (cd "$dir" && exec timeout "${program_limit:-60}" "$@" >"$work/console") &
    program_pid=$!
    exec {console_fd}<"$work/console"
}

#   read_console_until LINE [SECONDS]
# Copies the program's lines from the pipe of start_program_on_pipe to
# program_out until one is LINE; returns 1 when none is, within SECONDS
# (default 10) of the line before.  A "\r" at a line's end (Windows' text
# mode) is taken off.
read_console_until() {
    local line
    while IFS= read -r -t "${2:-10}" line <&"$console_fd"; do
        line=${line%$'\r'}
        printf '%s\n' "$line" >>"$program_out"
        [ "$line" = "$1" ] && return 0
    done
    return 1
}

#   read_console_rest
# Copies the rest of the pipe to program_out, up to the program's end, and
# closes the pipe.
read_console_rest() {
    local line
    while IFS= read -r line <&"$console_fd" || [ -n "$line" ]; do
        printf '%s\n' "${line%$'\r'}" >>"$program_out"
    done
    exec {console_fd}<&-
    console_fd=
}

#   wait_for [-F] PATTERN [COUNT]
# Waits up to 5 s until program_out holds COUNT (default 1) whole lines that
# match the extended regex PATTERN (with -F, that are PATTERN); fails the
# test when they do not come, or when the program ends before.
wait_for() {
    local how=-E
    if [ "$1" = -F ]; then how=-F; shift; fi
    local i
    for i in $(seq 100); do
        [ "$(count_lines "$how" "$1")" -ge "${2:-1}" ] && return 0
        if ! kill -0 "$program_pid" 2>/dev/null; then
            # A last line may have come just before the end.
            [ "$(count_lines "$how" "$1")" -ge "${2:-1}" ] && return 0
            fail "the program ended while waiting for '$1'"
        fi
        sleep 0.05
    done
    fail "no line '$1'${2:+ ($2 of them)}"
}

count_lines() {
    local n
    n=$(grep -c "$1" -x -- "$2" "$program_out" 2>/dev/null) || true
    echo "${n:-0}"
}

#   wait_exit [STATUS] [SECONDS]
# Waits up to SECONDS (default 10) for the program to end, and fails the test
# unless it ended with STATUS (default 0).
wait_exit() {
    local want=${1:-0} seconds=${2:-10} i status=0
    for i in $(seq $((seconds * 20))); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid" || status=$?
            program_pid=
            [ "$status" -eq "$want" ] || fail "the program ended with status $status, not $want"
            return 0
        fi
        sleep 0.05
    done
    fail "the program did not end within $seconds s"
}

#   end_program
# Ends the program, whatever it is doing, and waits until it is gone.
end_program() {
    if [ -n "${program_pid:-}" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    program_pid=
}

#   start_tester NAME ARGS...
# Starts kelmor_tester (the program tester names) in work with ARGS, its
# lines in work/NAME.log (program_out from then on), and waits up to 20 s for
# its window, which gets the focus.
start_tester() {
    program_out=$work/$1.log
    shift
    start_program "$work" "$tester" "$@"
    open_titled_window '^Kelmor tester$' 20 || fail "no tester window to use"
}

#   press KEY...
# Types the keys with xdotool, press_delay milliseconds apart (default 80),
# then gives the program press_pause seconds (default 0.2) to act on them.
press() {
    xdotool key --delay "${press_delay:-80}" "$@"
    sleep "${press_pause:-0.2}"
}

#   uses_sdl12_compat PROGRAM
# Returns 0 when the SDL 1.2 that PROGRAM loads is sdl12-compat, which reads
# joysticks through SDL2 and so takes no FIFO as a joystick.
uses_sdl12_compat() {
    local sdl
    sdl=$(ldd "$1" | awk '/libSDL-1\.2/ {print $3}')
    [ -n "$sdl" ] && grep -qa 'libSDL2' "$sdl"
}

#   plug_fake_joystick PATH
# A fake joystick that comes while the program runs: the FIFO PATH, made
# under another name with its writer already on it and then moved into
# place, so that SDL never opens it without a writer.  Sets plugged_fd to
# the writer, for joystick_records.
plug_fake_joystick() {
    mkfifo "$1.new"
    exec {plugged_fd}<>"$1.new"
    mv "$1.new" "$1"
}

#   pull_fake_joystick PATH FD
# The fake joystick PATH pulled out: removed, and its writer FD closed.
pull_fake_joystick() {
    local fd=$2
    rm "$1"
    exec {fd}>&-
}

#   threshold_lines VALUE [VALUE2]
# The eight threshold lines of a configuration file: every side of joystick
# 0 at VALUE, of joystick 1 at VALUE2 (default VALUE).
threshold_lines() {
    local j d values=("$1" "${2:-$1}")
    for j in 0 1; do
        for d in RIGHT LEFT UP DOWN; do echo "KELCONFIG_JOYSTICK${j}_THRESHOULD_$d=${values[$j]}"; done
    done
}
