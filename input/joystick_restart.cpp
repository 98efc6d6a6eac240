// The restart of SDL's joystick subsystem behind a rescan, alone in its file
// so that a test program can stand in for it (tests/fake_sdl).
#include "joystick_watch.h"

namespace {

// Classic SDL 1.2's SDL_JoystickQuit closes only every other open joystick
// (closing one moves the next into its place in SDL's list, which the loop
// then steps over) and leaks the rest, each with its open device.  So every
// open joystick is closed here first, however often it was opened; the
// restart would close them all anyway.
void close_every_joystick() {
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        for (int guard = 0; guard < 1000 && SDL_JoystickOpened(i); ++guard) {
            SDL_Joystick *joystick = SDL_JoystickOpen(i);  // one more reference ...
            if (joystick == nullptr) break;
            SDL_JoystickClose(joystick);  // ... given back,
            SDL_JoystickClose(joystick);  // and one of the earlier ones
        }
    }
}

}  // namespace

int kel_restart_sdl_joysticks(void) {
    close_every_joystick();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 ? 0 : -1;
}
