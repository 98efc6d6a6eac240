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
