#!/usr/bin/env bash
# Builds the libFuzzer targets of the configuration reader and the recording
# reader with clang in their own build directory and runs each for half of a
# bounded time; any crash, leak or sanitizer report makes it fail.
#   scripts/fuzz.sh [SECONDS]    default 60, for both together
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build/fuzz
each=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_WERROR=ON \
  -DKELMOR_FUZZ=ON -DKELMOR_BUILD_TESTS=OFF -DKELMOR_BUILD_TOOL=OFF -DKELMOR_BUILD_BENCH=OFF
cmake --build "$build" --target fuzz_config_reader fuzz_recording_reader -j"$(nproc)"

# New inputs go to working corpora in the build directory; the seeds in
# fuzz/ stay as they are.
mkdir -p "$build/corpus" "$build/corpus_recording" "$build/artifacts"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
"$build/fuzz/fuzz_config_reader" -max_total_time="$each" -max_len=4096 -timeout=10 \
  -dict=fuzz/config.dict -artifact_prefix="$build/artifacts/config-" -print_final_stats=1 \
  "$build/corpus" fuzz/corpus
"$build/fuzz/fuzz_recording_reader" -max_total_time="$each" -max_len=4096 -timeout=10 \
  -dict=fuzz/recording.dict -artifact_prefix="$build/artifacts/recording-" -print_final_stats=1 \
  "$build/corpus_recording" fuzz/corpus_recording
