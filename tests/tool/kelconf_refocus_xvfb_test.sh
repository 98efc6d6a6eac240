#!/usr/bin/env bash
# The config tool never binds a key press that SDL made up after the window
# got the focus back.  In capture mode a second window (an xterm) takes the
# focus, a key goes down there, the tool gets the focus back and the key
# goes up: nothing is bound.  A press that comes after the tool's 600 ms
# window is bound.  Once with Alt (Alt+Tab), once with a letter key.
#   kelconf_refocus_xvfb_test.sh PATH/TO/utf_kelconf
set -euo pipefail
tool=$(realpath "$1")
# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf-refocus
command -v xterm >/dev/null || fail "no xterm (scripts/install-deps.sh installs it)"

start_xvfb "$work" 640x640 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11

mkdir -p "$work/game/save"
printf 'A_BUTTON = KELK_z\n' >"$work/game/save/key.conf"
start_program "$work/game" "$tool"
# The tool's is the only window yet (sdl12-compat names no process on it).
wait_for_window "$program_pid" || fail "no window appeared"
tool_window=$window
xterm -title kelmor-other -geometry 30x5+0+520 >/dev/null 2>&1 &
other_pid=$!
open_titled_window '^kelmor-other$' 10 || fail "the xterm did not open"
other=$window
focus_window "$tool_window"

# refocus KEY: capture is on; KEY goes down in the xterm, the tool gets the
# focus back, and KEY goes up a second later, past the 600 ms and past the
# 333 ms after which SDL2 was seen to make up the press.
refocus() {
  xdotool windowfocus --sync "$other"
  sleep 0.3
  xdotool keydown "$1"
  sleep 0.2
  xdotool windowfocus --sync "$tool_window"
  sleep 1.0
  xdotool keyup "$1"
  sleep 0.3
}

press Down Down Return     # A_BUTTON, column 1, capture mode
refocus Alt_L
press c                    # after the 600 ms: bound
press Right Return         # column 2
refocus m
press d
press s Return
wait_for -F "save to save/key.conf"
press Escape Return
wait_exit
kill "$other_pid" 2>/dev/null || true
saved=$(grep '^A_BUTTON' "$work/game/save/key.conf" || true)
[ "$saved" = "A_BUTTON = KELK_c KELK_d" ] || fail "A_BUTTON is '$saved', expected 'A_BUTTON = KELK_c KELK_d'"
echo "2 passed, 0 failed"
