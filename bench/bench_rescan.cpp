// Cost of one rescan of the joysticks (kel_rescan_joysticks: SDL's joystick
// subsystem restarted and the pads opened again), on the real SDL with two
// pads made of FIFOs (classic SDL 1.2 takes a FIFO that speaks the Linux
// joystick records as a joystick; see tests/support/xvfb.sh), and of an
// update whose device watch reports a change, with hot-plug on.
//
//   bench_rescan
//
// Linux only.  Where SDL takes no FIFO as a joystick (sdl12-compat) it says
// so and measures the rescan without pads.
#include "kelmor.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string folder;

// Two FIFO pads with a writer each, listed for SDL, then SDL and the library
// started on them.
void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    char name[] = "/tmp/kelmor-bench-rescan.XXXXXX";
    if (mkdtemp(name) == nullptr) std::exit(1);
    folder = name;
    std::string listed;
    for (const char *pad : {"/js0", "/js1"}) {
        const std::string path = folder + pad;
        if (mkfifo(path.c_str(), 0600) != 0 || open(path.c_str(), O_RDWR | O_CLOEXEC) < 0)
            std::exit(1);
        listed += (listed.empty() ? "" : ":") + path;
    }
    setenv("SDL_JOYSTICK_DEVICE", listed.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0 || kel_init() != 0) {
        std::printf("bench_rescan: cannot start: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (SDL_NumJoysticks() != 2)
        std::printf("bench_rescan: SDL took %d of the two FIFO pads\n", SDL_NumJoysticks());
}

void BM_Rescan(benchmark::State &state) {
    start_once();
    for (auto _ : state) benchmark::DoNotOptimize(kel_rescan_joysticks());
    if (SDL_NumJoysticks() == 2 &&
        (kel_joystick_name(0) == nullptr || kel_joystick_name(1) == nullptr))
        state.SkipWithError("a pad was lost");
}
BENCHMARK(BM_Rescan);

// SDL's share: its joystick subsystem restarted and both pads opened, as a
// game would do it itself.  (A game that does so leaks a joystick on
// classic SDL 1.2 at every restart with two open: see joystick_restart.cpp.
// The library closes them all first, as here.)
void BM_SdlRestartAndOpen(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        for (SDL_Joystick *&joystick : kel_joysticks)
            if (joystick != nullptr) SDL_JoystickClose(joystick);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        for (int d = 0; d < 2 && d < SDL_NumJoysticks(); ++d)
            kel_joysticks[d] = SDL_JoystickOpen(d);
    }
    kel_init();
}
BENCHMARK(BM_SdlRestartAndOpen);

// An update that rescans: the one that follows a rescan (the pads are read
// as they are now), the rescan itself included.
void BM_UpdateAfterRescan(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        kel_rescan_joysticks();
        kel_update();
        benchmark::ClobberMemory();
    }
    if (kel_joysticks_changed() != 1) state.SkipWithError("the update did not see the rescan");
}
BENCHMARK(BM_UpdateAfterRescan);

// For comparison: an update without one, on the same pads.
void BM_Update(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        kel_update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Update);

}  // namespace

BENCHMARK_MAIN();
