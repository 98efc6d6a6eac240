#!/usr/bin/env bash
# Drives the config tool in a real X window, as a player would: rebinds a
# user button from the keyboard, saves, quits, and checks the console lines
# and the saved file.  The console goes into a pipe, from which the "save to"
# line must be readable while the tool still runs.  Also checks that a
# missing configuration file ends the tool with status 1.
#   kelconf_xvfb_test.sh PATH/TO/utf_kelconf [SCREENSHOT.png]
set -euo pipefail
tool=$(realpath "$1")
shot=${2:-}
# shellcheck source=../support/xvfb.sh
. "$(dirname "$(realpath "$0")")/../support/xvfb.sh"
begin_window_test kelconf

start_xvfb "$work" 640x640 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11

# 1. No configuration file: the window opens, then the tool gives up.
mkdir "$work/empty"
status=0
(cd "$work/empty" && timeout 20 "$tool" >"$work/out.log") || status=$?
[ "$status" -eq 1 ] || fail "missing file: exit status $status, expected 1"
[ "$(cat "$work/out.log")" = "$(printf '0 joysticks detected\nsave/key.conf: cannot load')" ] ||
  fail "missing file: unexpected console lines"

# 2. A session: rebind A_BUTTON, save, quit.
mkdir -p "$work/game/save"
printf 'A_BUTTON = KELK_z KELJ1_BUTTON0\nB_BUTTON = KELK_x\n' >"$work/game/save/key.conf"
start_program_on_pipe "$work/game" "$tool"
wait_for_window "$program_pid" || fail "no window appeared"
focus_window "$window"

press Down Down Return     # A_BUTTON, column 1, capture mode
press c                    # the new binding
if [ -n "$shot" ]; then
  press Right              # cursor to KELJ1_BUTTON0 so both colours show
  import -window root "$shot"
  press Left
fi
press s Return             # save
read_console_until 'save to save/key.conf' || fail "no save line in the pipe while the tool runs"
kill -0 "$program_pid" 2>/dev/null || fail "the tool ended before Quit"
press Escape Return        # quit
read_console_rest
wait_exit

grep -qx '0 joysticks detected' "$work/out.log" || fail "no joystick line"
[ "$(grep -c -x 'save to save/key.conf' "$work/out.log")" -eq 1 ] || fail "expected one save line"
grep -q '^/' "$work/out.log" || fail "no font path among the console lines"

expected=$(printf 'A_BUTTON = KELK_c KELJ1_BUTTON0\nB_BUTTON = KELK_x')
head -n 2 "$work/game/save/key.conf" | diff <(echo "$expected") - || fail "saved bindings differ"
grep -qx 'KELCONFIG_JOYSTICK1_THRESHOULD_DOWN=8192' "$work/game/save/key.conf" || fail "thresholds missing"
echo "1 passed, 0 failed"
