// Hat switches read as the joystick's four directions, for pads that report
// their D-pad as a hat.  Off by default: the config tool relies on hat motion
// giving no input code.
#include "kelmor.h"
#include "kel_internal.h"

#include <cstdint>
#include <initializer_list>

// Set by kel_set_hat_directions; read by kel_update's joystick poll and by
// kel_translate_event.
int32_t kel_hats_on;

namespace {

// SDL numbers a hat's bits up 1, right 2, down 4, left 8; the library's
// direction bits are up 1, down 2, left 4, right 8.
int32_t directions_of(Uint8 position) {
    return ((position & SDL_HAT_UP) != 0 ? KEL_DIR_UP : 0) | ((position & SDL_HAT_DOWN) != 0 ? KEL_DIR_DOWN : 0) |
           ((position & SDL_HAT_LEFT) != 0 ? KEL_DIR_LEFT : 0) |
           ((position & SDL_HAT_RIGHT) != 0 ? KEL_DIR_RIGHT : 0);
}

}  // namespace

extern "C" void kel_set_hat_directions(int32_t on) { kel_hats_on = on != 0 ? 1 : 0; }

extern "C" int32_t kel_hat_directions(SDL_Joystick *joystick) {
    // Asking SDL for a hat the joystick lacks would set SDL's error text
    // every frame.
    if (SDL_JoystickNumHats(joystick) < 1) return 0;
    return directions_of(SDL_JoystickGetHat(joystick, 0));
}

extern "C" int32_t kel_translate_hat(const SDL_JoyHatEvent *motion) {
    if (kel_hats_on == 0 || motion->hat != 0 || motion->which > 1) return KEL_UNUSED;
    const int32_t directions = directions_of(motion->value);
    // A diagonal is taken as its vertical direction, as a menu wants it; the
    // order also settles positions no real hat reports (up and down at once).
    for (int32_t bit : {KEL_DIR_UP, KEL_DIR_DOWN, KEL_DIR_LEFT, KEL_DIR_RIGHT})
        if ((directions & bit) != 0) return KELJ1_AXIS - KEL_JOYSTICK_STRIDE * motion->which + bit;
    return KEL_UNUSED;
}
