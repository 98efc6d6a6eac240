#!/usr/bin/env bash
# Builds the Kelmor config tool and runs it on a sample configuration:
# examples/sample.conf is copied to build/run/save/key.conf the first time,
# and the tool edits that copy.  Arguments go to the tool.
#
# Without a display ($DISPLAY unset) the tool runs in a virtual X server for
# a few seconds, a screenshot goes to build/run/kelconf.png, and it is closed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target utf_kelconf -j"$(nproc)"

run=build/run
mkdir -p "$run/save"
[ -f "$run/save/key.conf" ] || cp examples/sample.conf "$run/save/key.conf"
root=$(pwd)
tool=$root/build/release/tool/utf_kelconf
cd "$run"

if [ -n "${DISPLAY:-}" ]; then
  exec "$tool" "$@"
fi

. "$root/tests/support/xvfb.sh"
start_xvfb . 480x480 || { echo "run-tool: Xvfb did not start" >&2; exit 1; }
trap stop_xvfb EXIT
"$tool" "$@" &
tool_pid=$!
sleep 2
import -window root kelconf.png
kill "$tool_pid" 2>/dev/null || true
wait "$tool_pid" 2>/dev/null || true
echo "No display: the tool ran in Xvfb; its screen is in $(pwd)/kelconf.png"
