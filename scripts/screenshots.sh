#!/usr/bin/env bash
# Builds the config tool and takes the screenshots of docs/images/ in a
# virtual X server, on a copy of examples/sample.conf, driving the tool with
# xdotool:
#   kelconf-en.png  English, A_BUTTON's first binding in capture mode (blue)
#   kelconf-ja.png  Japanese, the cursor (red) on the language row
# Each picture is the tool's window alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target utf_kelconf -j"$(nproc)"
tool=$root/build/release/tool/utf_kelconf

# shellcheck source=../tests/support/xvfb.sh
. "$root/tests/support/xvfb.sh"
begin_window_test screenshots
start_xvfb "$work" 640x640 || { echo "screenshots: Xvfb did not start" >&2; exit 1; }
export SDL_VIDEODRIVER=x11
mkdir -p "$work/save" docs/images

# shot NAME KEYS...: starts the tool, presses the keys, saves its window.
shot() {
  local name=$1
  shift
  cp examples/sample.conf "$work/save/key.conf"
  start_program "$work" "$tool"
  wait_for_window "$program_pid" || { echo "screenshots: no window" >&2; cat "$program_out" >&2; exit 1; }
  focus_window "$window"
  local k
  for k in "$@"; do press "$k"; done
  sleep 0.5
  import -window "$window" "docs/images/$name.png"
  end_program
  echo "docs/images/$name.png: $(identify -format '%wx%h' "docs/images/$name.png")"
}

shot kelconf-en Down Down Return
shot kelconf-ja Right
