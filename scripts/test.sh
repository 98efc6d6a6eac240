#!/usr/bin/env bash
# Builds everything and runs every test: installs what is missing, configures
# a build directory, builds with warnings as errors and runs CTest.
#   scripts/test.sh              build/release
#   scripts/test.sh --sanitize   build/sanitize, with ASan and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
build=build/release
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=ON
  build=build/sanitize
fi

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_WERROR=ON -DKELMOR_SANITIZE="$sanitize"
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
