// The restart of SDL's joystick subsystem behind a rescan, alone in its file
// so that a test program can stand in for it (tests/fake_sdl).
#include "joystick_watch.h"

int kel_restart_sdl_joysticks(void) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 ? 0 : -1;
}
