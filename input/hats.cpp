// Hat switches read as the joystick's four directions, for pads that report
// their D-pad as a hat.  Off by default: the config tool relies on hat motion
// giving no input code.
#include "kelmor.h"
#include "kel_internal.h"

#include <cstdint>
#include <initializer_list>

// Set by kel_set_hat_directions; read by kel_update's joystick poll, its
// step and the replay, and by kel_translate_event.
int32_t kel_hats_on;

extern "C" void kel_set_hat_directions(int32_t on) { kel_hats_on = on != 0 ? 1 : 0; }

extern "C" int32_t kel_translate_hat(const SDL_JoyHatEvent *motion) {
    if (kel_hats_on == 0 || motion->hat != 0 || motion->which > 1) return KEL_UNUSED;
    const int32_t directions = kel_hat_to_directions(motion->value);
    // A diagonal is taken as its vertical direction, as a menu wants it; the
    // order also settles positions no real hat reports (up and down at once).
    for (int32_t bit : {KEL_DIR_UP, KEL_DIR_DOWN, KEL_DIR_LEFT, KEL_DIR_RIGHT})
        if ((directions & bit) != 0) return KELJ1_AXIS - KEL_JOYSTICK_STRIDE * motion->which + bit;
    return KEL_UNUSED;
}
