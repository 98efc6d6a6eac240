#!/usr/bin/env bash
# Cross-builds the library, the programs and their tests for 64-bit Windows
# and runs the tests with CTest through Wine: installs what is missing,
# builds the Windows dependencies (once per version; SDL_ttf's source may
# come from KELMOR_SDL_TTF_SOURCE, see scripts/build-windows-deps.sh),
# configures build/windows with cmake/toolchain-mingw64.cmake, runs CTest
# (the config tool's window under Wine in Xvfb among the tests), then makes
# the Windows zip and checks it in a fresh Wine prefix
# (scripts/check-windows-zip.sh). The tests' Wine prefix is build/wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/windows
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

bash scripts/install-deps.sh --windows
bash scripts/build-windows-deps.sh

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_WERROR=ON -DKELMOR_BUILD_BENCH=OFF
cmake --build "$build" -j"$jobs"

# Wine's session has a display from its first program on: the desktop that
# every later window belongs to is made by the first one that needs it, and
# without a display it stays unusable for the whole session, so that the
# tool's window test, in an Xvfb of its own, could not open a window in a
# fresh prefix.
# shellcheck source=../tests/support/xvfb.sh
. tests/support/xvfb.sh
mkdir -p build
session=$(mktemp -d build/wine-display.XXXXXX)
start_xvfb "$session" 640x480 || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$wineserver" -k 2>/dev/null || true; stop_xvfb; rm -rf "$session"' EXIT

# The Wine prefix is made before the tests start: the first tests would
# otherwise wait for it, several at once.
export WINEPREFIX=$root/build/wine
"$wineserver" -k 2>/dev/null || true  # one left from an earlier run, without this display
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX"
  cmake/wine-run.sh "$WINEPREFIX" "" wineboot --init >/dev/null 2>&1
fi
"$wineserver" -w
# One server and one set of Wine's background services for the whole run:
# each test program would otherwise start its own, which costs seconds when
# many start at once. The services are started here, away from CTest's
# pipes, which they would otherwise hold open after the test has ended.
"$wineserver" -p
cmake/wine-run.sh "$WINEPREFIX" "" cmd /c exit </dev/null >/dev/null 2>&1

# A test program now and then ends under Wine in 0.01 s without printing a
# line, not even GoogleTest's first one (about 1 run of the suite in 20, a
# different test each time, not seen in 60 further runs): a Wine start-up
# failure, not the test. A failing test gets one more run; CTest's log shows
# both, and a test that fails twice fails the step.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2
"$wineserver" -k 2>/dev/null || true

bash scripts/check-windows-zip.sh
