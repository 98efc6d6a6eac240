// Cost of kel_update while a recording or a replay runs, against live play,
// in frames where nothing changes: the set-up of bench_frame_state
// (bench_game.h: two fake joysticks of 20 buttons, 10 user buttons of eight
// bindings, a few inputs held), and a replay whose file holds the same inputs
// for as long as it runs.
//
//   bench_recording
#include "bench_game.h"
#include "bench_support.h"
#include "kelmor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void start_once() { bench_start_game("bench_recording"); }

// A file of the run's folder, which goes at exit.
std::string temp_path(const char *name) { return bench_folder("bench_recording") + "/" + name; }

bool held_as_set_up() {
    return kel_state(KELK_SPACE) > 0 && kel_state(KELJ1_RIGHT) > 0 && kel_state(0) < 0;
}

void BM_UpdateLive(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        kel_update();
        benchmark::ClobberMemory();
    }
    if (!held_as_set_up()) state.SkipWithError("update did not poll as set up");
}
BENCHMARK(BM_UpdateLive);

// Frames that change nothing write nothing: the recorder compares the frame
// with what it has written.
void BM_UpdateRecording(benchmark::State &state) {
    start_once();
    const std::string path = temp_path("recording.rec");
    if (kel_record_start(path.c_str()) != 0) {
        state.SkipWithError("cannot record");
        return;
    }
    for (auto _ : state) {
        kel_update();
        benchmark::ClobberMemory();
    }
    if (kel_record_stop() != 0 || !held_as_set_up()) state.SkipWithError("recording failed");
    std::remove(path.c_str());
}
BENCHMARK(BM_UpdateRecording);

// The same inputs from a recording that changes nothing after its first
// frame, and still runs when the benchmark ends.
void BM_UpdateReplaying(benchmark::State &state) {
    start_once();
    const std::string path = temp_path("replay.rec");
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    std::fputs(
        "KELMOR_RECORDING 1\nJOYSTICK KELJ1 AXES 2 BUTTONS 20\nJOYSTICK KELJ2 AXES 2 BUTTONS 20\n"
        "1 KELK_SPACE=1 KELK_UP=1 KELM_BUTTONLEFT=1 KELJ1_AXIS0=30000\nEND 2147483647\n",
        file);
    std::fclose(file);
    if (kel_replay_start(path.c_str()) != 0) {
        state.SkipWithError("cannot replay");
        return;
    }
    for (auto _ : state) {
        kel_update();
        benchmark::ClobberMemory();
    }
    const bool replaying = kel_replay_active() == 1;
    kel_replay_stop();
    std::remove(path.c_str());
    if (!replaying || !held_as_set_up()) state.SkipWithError("replay did not run as set up");
}
BENCHMARK(BM_UpdateReplaying);

}  // namespace

BENCHMARK_MAIN();
