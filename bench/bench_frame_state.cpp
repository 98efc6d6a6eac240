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
// with taps off and no events, BM_UpdateHotplug the same with hot-plug on.
#include "bench_game.h"
#include "kelmor.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void start_once() { bench_start_game("bench_frame_state"); }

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
    bench_settle_game();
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
    bench_settle_game();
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
    // Tapped again before every update, a key reads as pressed in every
    // one, and so does user button 0, bound to the first keys tapped.
    if (n > 0 && (kel_state(KELK_a) != 1 || kel_state(0) != 1))
        state.SkipWithError("the taps were not seen");
    if (n == 0 && (kel_state(KELK_a) > 0 || kel_state(0) > 0))
        state.SkipWithError("a key was held with no tap");
}
BENCHMARK(BM_UpdateTaps)->Arg(0)->Arg(16)->Arg(128);

// The same with hat switches on: per joystick one more count query and one
// hat read.
void BM_UpdateHats(benchmark::State &state) {
    start_once();
    bench_settle_game();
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

// The same with hot-plug on and no pad coming or going: the update reads the
// device watch's flag (the watch itself runs in either case).
void BM_UpdateHotplug(benchmark::State &state) {
    start_once();
    kel_set_joystick_hotplug(1);
    for (auto _ : state) {
        kel_update();
        benchmark::ClobberMemory();
    }
    kel_set_joystick_hotplug(0);
    if (kel_joysticks_changed() != 0 || kel_state(KELJ1_RIGHT) <= 0)
        state.SkipWithError("the pads changed, or the update did not poll as set up");
}
BENCHMARK(BM_UpdateHotplug);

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

// SDL's own cost of n events, as a game's loop pays it with or without the
// library: each pushed into SDL's queue (the library's filter set aside, so
// that only SDL is timed) and taken out again.  At n events the floor of an
// update is this plus BM_SdlPumpAndPeek, BM_DeviceQueries and the step.
void BM_SdlQueue(benchmark::State &state) {
    start_once();
    const int n = static_cast<int>(state.range(0));
    const SDL_EventFilter filter = SDL_GetEventFilter();
    SDL_SetEventFilter(nullptr);
    SDL_Event event = SDL_Event{};
    event.type = event.key.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_a;
    int taken = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) SDL_PushEvent(&event);
        SDL_Event out;
        while (SDL_PollEvent(&out) != 0) ++taken;
    }
    SDL_SetEventFilter(filter);
    if (taken != n * static_cast<int>(state.iterations()))
        state.SkipWithError("SDL did not give back the events pushed");
}
BENCHMARK(BM_SdlQueue)->Arg(16);

// The device queries an update makes, answered here by the device seam (in a
// game, by SDL): key and mouse state, per joystick two axes, the button count
// and 20 buttons.  (The update once asked each joystick's index before each
// axis; it no longer does, and neither does this.)
void BM_DeviceQueries(benchmark::State &state) {
    start_once();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_GetKeyState(nullptr));
        for (SDL_Joystick *joystick : kel_joysticks) {
            for (int axis = 0; axis < 2; ++axis)
                benchmark::DoNotOptimize(SDL_JoystickGetAxis(joystick, axis));
            const int n = SDL_JoystickNumButtons(joystick);
            for (int i = 0; i < n && i < kBenchJoystickButtons; ++i)
                benchmark::DoNotOptimize(SDL_JoystickGetButton(joystick, i));
        }
        benchmark::DoNotOptimize(SDL_GetMouseState(nullptr, nullptr));
    }
}
BENCHMARK(BM_DeviceQueries);

}  // namespace

BENCHMARK_MAIN();
