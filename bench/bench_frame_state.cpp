// Cost of one kel_update in a game-like set-up, against a floor that only
// steps 400 counters, and the SDL calls of the update measured on their own
// so that the library's share can be told apart.
//
//   bench_frame_state                       all of them
//   bench_frame_state --benchmark_filter=Update
//
// BM_UpdateTaps/N: taps on, with N events through the library's event filter
// before each update (key presses and releases, half of each), as SDL's
// driver hands them over when it queues them; BM_Update is the same set-up
// with taps off and no events.
#include "fake_sdl.h"
#include "kelmor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const int kButtons = 10;
const int kJoystickButtons = 20;

// SDL with video (dummy driver) and joysticks, the library started, two fake
// joysticks of 20 buttons, 10 user buttons of eight bindings each.  None of
// the bindings is held, so every update reads every row to its end; a few
// other inputs are held so that both sides of the counter step run.
void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fake_sdl::reset();
    fake_sdl::attach_joysticks(2);
    for (int j = 0; j < 2; ++j) {
        fake_sdl::set_button_count(j, kJoystickButtons);
        fake_sdl::set_hat_count(j, 1);
    }
    fake_sdl::set_hat(1, 0, SDL_HAT_LEFTUP);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0 || kel_init() != 0) {
        std::printf("bench_frame_state: cannot start: %s\n", SDL_GetError());
        std::exit(1);
    }
    for (int32_t b = 0; b < kButtons; ++b)
        for (int32_t k = 0; k < KEL_MAX_BINDINGS; ++k) {
            // Letters, then buttons of both joysticks: b * 8 + k spread over
            // keys a .. z and joystick buttons 0 .. 19.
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

// The same counter step as the update's, on a plain table.
inline int32_t step(int32_t counter, bool active) {
    const int32_t held = counter > 0 ? counter + (counter < INT32_MAX) : 1;
    const int32_t released = counter > 0 ? 0 : counter - (counter > INT32_MIN);
    return active ? held : released;
}

void BM_FloorStep400(benchmark::State &state) {
    static uint8_t active[KEL_SLOT_COUNT];
    static int32_t counters[KEL_SLOT_COUNT];
    for (int s = 0; s < KEL_SLOT_COUNT; s += 7) active[s] = 1;
    benchmark::DoNotOptimize(active);
    for (auto _ : state) {
        for (int s = 0; s < KEL_SLOT_COUNT; ++s) counters[s] = step(counters[s], active[s] != 0);
        benchmark::DoNotOptimize(counters);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorStep400);

void BM_Update(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        kel_update();
        benchmark::ClobberMemory();
    }
    if (kel_state(KELK_SPACE) <= 0 || kel_state(KELJ1_RIGHT) <= 0 || kel_state(0) >= 0)
        state.SkipWithError("update did not poll as set up");
}
BENCHMARK(BM_Update);

// Taps on, with n events seen by the filter since the previous update: key
// presses and releases of n / 2 different keys.  The filter is called as
// SDL's drivers call it; the queue itself is SDL's cost, not measured here.
void BM_UpdateTaps(benchmark::State &state) {
    start_once();
    kel_set_catch_taps(1);
    const int n = static_cast<int>(state.range(0));
    static SDL_Event events[128];
    for (int i = 0; i < n; ++i) {
        SDL_Event &e = events[i];
        e = SDL_Event{};
        e.type = e.key.type = (i % 2 == 0) ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = static_cast<SDLKey>(SDLK_a + (i / 2) % 26);
    }
    const SDL_EventFilter filter = SDL_GetEventFilter();
    if (filter == nullptr) {
        state.SkipWithError("no event filter installed");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(filter(&events[i]));
        kel_update();
        benchmark::ClobberMemory();
    }
    kel_set_catch_taps(0);
    // Tapped in every update, a key reads as held.
    if (n > 0 && kel_state(KELK_a) <= 0)
        state.SkipWithError("the taps were not seen");
}
BENCHMARK(BM_UpdateTaps)->Arg(0)->Arg(16)->Arg(128);

// The same with hat switches on: per joystick one more count query and one
// hat read.
void BM_UpdateHats(benchmark::State &state) {
    start_once();
    kel_set_hat_directions(1);
    for (auto _ : state) {
        kel_update();
        benchmark::ClobberMemory();
    }
    kel_set_hat_directions(0);
    if (kel_state(KELJ2_UP) <= 0 || kel_state(KELJ2_LEFT) <= 0 || kel_state(KELJ1_RIGHT) <= 0)
        state.SkipWithError("update did not poll the hats as set up");
}
BENCHMARK(BM_UpdateHats);

// SDL's share of an update: the event pump and the quit peek.
void BM_SdlPumpAndPeek(benchmark::State &state) {
    start_once();
    static SDL_Event peek[128];
    for (auto _ : state) {
        SDL_PumpEvents();
        benchmark::DoNotOptimize(SDL_PeepEvents(peek, 128, SDL_PEEKEVENT, SDL_QUITMASK));
    }
}
BENCHMARK(BM_SdlPumpAndPeek);

// The device queries an update makes, answered here by the device seam (in a
// game, by SDL): key and mouse state, per joystick its index (once per axis
// sample), two axes, the button count and 20 buttons.
void BM_DeviceQueries(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_GetKeyState(nullptr));
        for (SDL_Joystick *joystick : kel_joysticks) {
            for (int axis = 0; axis < 2; ++axis) {
                benchmark::DoNotOptimize(SDL_JoystickIndex(joystick));
                benchmark::DoNotOptimize(SDL_JoystickGetAxis(joystick, axis));
            }
            const int n = SDL_JoystickNumButtons(joystick);
            for (int i = 0; i < n && i < kJoystickButtons; ++i)
                benchmark::DoNotOptimize(SDL_JoystickGetButton(joystick, i));
        }
        benchmark::DoNotOptimize(SDL_GetMouseState(nullptr, nullptr));
    }
}
BENCHMARK(BM_DeviceQueries);

}  // namespace

BENCHMARK_MAIN();
