// The game-like set-up of the update benchmarks (bench_frame_state,
// bench_recording): SDL with video (dummy driver) and joysticks, the library
// started, two fake joysticks of 20 buttons and one hat, 10 user buttons of
// eight bindings each.  None of the bindings is held, so every update reads
// every row to its end; a few other inputs are held (space, up, joystick 1
// to the right, the left mouse button, joystick 2's hat up and left, which
// counts only while hats are on) so that both sides of the counter step run.
#ifndef KEL_BENCH_GAME_H
#define KEL_BENCH_GAME_H

#include "fake_sdl.h"
#include "kelmor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <stdlib.h>

const int kBenchButtons = 10;
const int kBenchJoystickButtons = 20;

// Once per program; program names the benchmark in messages.
inline void bench_start_game(const char *program) {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fake_sdl::reset();
    fake_sdl::attach_joysticks(2);
    for (int j = 0; j < 2; ++j) {
        fake_sdl::set_button_count(j, kBenchJoystickButtons);
        fake_sdl::set_hat_count(j, 1);
    }
    fake_sdl::set_hat(1, 0, SDL_HAT_LEFTUP);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0 || kel_init() != 0) {
        std::printf("%s: cannot start: %s\n", program, SDL_GetError());
        std::exit(1);
    }
    for (int32_t b = 0; b < kBenchButtons; ++b)
        for (int32_t k = 0; k < KEL_MAX_BINDINGS; ++k) {
            // Letters, then buttons of both joysticks: b * 8 + k spread over
            // keys a .. z and joystick buttons 0 .. 19.
            const int32_t n = b * KEL_MAX_BINDINGS + k;
            const int32_t code = n < 26   ? KELK_a - n
                                 : n < 53 ? KELJ1_BUTTON0 + (n - 26) % kBenchJoystickButtons
                                          : KELJ2_BUTTON0 + (n - 53) % kBenchJoystickButtons;
            kel_add_binding(b, code);
        }
    fake_sdl::set_key(SDLK_SPACE, true);
    fake_sdl::set_key(SDLK_UP, true);
    fake_sdl::set_axis(0, 0, 30000);
    fake_sdl::set_mouse_buttons(SDL_BUTTON(1));
}

// Ends what an earlier benchmark of the same program left, so that each
// starts from the set-up alone in whatever order they run: taps and hat
// switches off, then two updates with no event (the first ends the taps of
// the update before it, the second what that update still read of them).
inline void bench_settle_game() {
    kel_set_catch_taps(0);
    kel_set_hat_directions(0);
    kel_update();
    kel_update();
}

#endif
