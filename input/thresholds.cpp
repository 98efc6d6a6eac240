// Joystick axis thresholds, axis sampling and the translation of one SDL
// event into an input code.
#include "kelmor.h"
#include "messages.h"
#include "slots.h"

#include <cstdio>

// Magnitudes of the left (axis 0) and up (axis 1) thresholds, by joystick.
int32_t kel_neg_threshold[2][2];
// Right (axis 0) and down (axis 1) thresholds, by joystick.
int32_t kel_pos_threshold[2][2];

namespace {

bool valid_joystick(int32_t joystick) { return joystick >= 0 && joystick < KEL_JOYSTICKS; }

// Widened so that negating a threshold of INT32_MIN stays defined.
bool below_negative(int32_t position, int32_t threshold) {
    return position < -static_cast<int64_t>(threshold);
}

// The negative side is tested first: it wins when both are passed, where
// the poll (kel_axis_side) reads neither.
int32_t translate_axis(const SDL_JoyAxisEvent &motion) {
    const int32_t j = kel_joystick_of_device(motion.which);
    if (!kel_axis_has_slots(j, motion.axis)) return KEL_UNUSED;
    const int32_t axis = motion.axis;
    const int32_t v = motion.value;
    const int side = below_negative(v, kel_neg_threshold[j][axis]) ? -1
                     : v > kel_pos_threshold[j][axis]              ? 1
                                                                   : 0;
    return kel_code_of_slot(kel_direction_slot(j, kel_axis_direction(axis, side)));
}

// The first of the directions that the update reads the motion as putting
// down: the vertical one of a diagonal.
int32_t translate_hat(const SDL_JoyHatEvent &motion) {
    kel_event_record r{};
    const int32_t j = kel_joystick_of_device(motion.which);
    if (j < 0) return KEL_UNUSED;
    r.type = SDL_JOYHATMOTION;
    r.which = static_cast<uint8_t>(j);
    r.index = motion.hat;
    r.value = motion.value;
    int slots[4];
    return kel_down_slots(r, slots) > 0 ? kel_code_of_slot(slots[0]) : KEL_UNUSED;
}

}  // namespace

extern "C" void kel_set_threshold_up(int32_t joystick, int32_t value) {
    if (valid_joystick(joystick)) kel_neg_threshold[joystick][1] = value;
}

extern "C" void kel_set_threshold_right(int32_t joystick, int32_t value) {
    if (valid_joystick(joystick)) kel_pos_threshold[joystick][0] = value;
}

extern "C" void kel_set_threshold_down(int32_t joystick, int32_t value) {
    if (valid_joystick(joystick)) kel_pos_threshold[joystick][1] = value;
}

extern "C" void kel_set_threshold_left(int32_t joystick, int32_t value) {
    if (valid_joystick(joystick)) kel_neg_threshold[joystick][0] = value;
}

extern "C" void kel_set_threshold(int32_t joystick, int32_t value, int32_t direction) {
    switch (direction) {
    case KEL_DIR_UP:
        kel_set_threshold_up(joystick, value);
        break;
    case KEL_DIR_RIGHT:
        kel_set_threshold_right(joystick, value);
        break;
    case KEL_DIR_DOWN:
        kel_set_threshold_down(joystick, value);
        break;
    case KEL_DIR_LEFT:
        kel_set_threshold_left(joystick, value);
        break;
    default:
        kel_message("unknown axis: %d", static_cast<int>(direction));
        break;
    }
}

extern "C" int16_t kel_sample_axis(SDL_Joystick *joystick, int32_t axis) {
    const int32_t j = kel_joystick_of_device(SDL_JoystickIndex(joystick));
    if (!kel_axis_has_slots(j, axis)) return 0;
    return static_cast<int16_t>(kel_axis_side(j, axis, SDL_JoystickGetAxis(joystick, axis)));
}

extern "C" int32_t kel_translate_event(const SDL_Event *event) {
    if (event == nullptr) return KEL_UNUSED;
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_JOYBUTTONDOWN:
        // SDLK_UNKNOWN names no key: its code 0 would read as user button 0.
        return kel_code_of_slot(kel_event_slot(*event));
    case SDL_JOYAXISMOTION:
        return translate_axis(event->jaxis);
    case SDL_JOYHATMOTION:
        return translate_hat(event->jhat);
    case SDL_QUIT:
        return KELE_QUIT;
    default:
        return KEL_UNUSED;
    }
}
