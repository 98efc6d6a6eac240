// Cost of kel_update while a recording or a replay runs, against live play,
// in frames where nothing changes: the set-up of bench_frame_state (two fake
// joysticks of 20 buttons, 10 user buttons of eight bindings, a few inputs
// held), and a replay whose file holds the same inputs for as long as it runs.
//
//   bench_recording
#include "fake_sdl.h"
#include "kelmor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const int kButtons = 10;
const int kJoystickButtons = 20;

std::string temp_path(const char *name) {
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kelmor-bench-" +
           std::to_string(getpid()) + "-" + name;
}

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fake_sdl::reset();
    fake_sdl::attach_joysticks(2);
    for (int j = 0; j < 2; ++j) fake_sdl::set_button_count(j, kJoystickButtons);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0 || kel_init() != 0) {
        std::printf("bench_recording: cannot start: %s\n", SDL_GetError());
        std::exit(1);
    }
    for (int32_t b = 0; b < kButtons; ++b)
        for (int32_t k = 0; k < KEL_MAX_BINDINGS; ++k) {
            const int32_t n = b * KEL_MAX_BINDINGS + k;
            const int32_t code = n < 26 ? KELK_a - n
                                 : n < 53 ? KELJ1_BUTTON0 + (n - 26) % kJoystickButtons
                                          : KELJ2_BUTTON0 + (n - 53) % kJoystickButtons;
            kel_add_binding(b, code);
        }
    fake_sdl::set_key(SDLK_SPACE, true);
    fake_sdl::set_key(SDLK_UP, true);
    fake_sdl::set_axis(0, 0, 30000);
    fake_sdl::set_mouse_buttons(SDL_BUTTON(1));
}

bool held_as_set_up() { return kel_state(KELK_SPACE) > 0 && kel_state(KELJ1_RIGHT) > 0 && kel_state(0) < 0; }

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
    std::fputs("KELMOR_RECORDING 1\nJOYSTICK KELJ1 AXES 2 BUTTONS 20\nJOYSTICK KELJ2 AXES 2 BUTTONS 20\n"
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
