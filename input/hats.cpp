// Hat switches read as the joystick's four directions, for pads that report
// their D-pad as a hat.  Off by default: the config tool relies on hat motion
// giving no input code.
#include "kelmor.h"
#include "hats.h"

#include <cstdint>

// Set by kel_set_hat_directions; read by kel_update's joystick poll, its
// step and the replay, and by kel_translate_event (through the slot map's
// reading of a hat's motion, input/slots.h).
int32_t kel_hats_on;

extern "C" void kel_set_hat_directions(int32_t on) { kel_hats_on = on != 0 ? 1 : 0; }
