// Joystick axis thresholds, axis sampling and the translation of one SDL
// event into an input code.
#include "kelmor.h"
#include "kel_internal.h"

#include <cstdio>
#include <cstring>

// Magnitudes of the left (axis 0) and up (axis 1) thresholds, by joystick.
int32_t kel_neg_threshold[2][2];
// Right (axis 0) and down (axis 1) thresholds, by joystick.
int32_t kel_pos_threshold[2][2];

namespace {

bool valid_joystick(int32_t joystick) { return joystick == 0 || joystick == 1; }

// Widened so that negating a threshold of INT32_MIN stays defined.
bool below_negative(int32_t position, int32_t threshold) {
    return position < -static_cast<int64_t>(threshold);
}

// Code of a joystick's axis slot; a direction's code is this plus its bit.
int32_t axis_base(int32_t joystick) { return KELJ1_AXIS - KEL_JOYSTICK_STRIDE * joystick; }

int32_t translate_axis(const SDL_JoyAxisEvent &motion) {
    const int32_t j = motion.which;
    if (!valid_joystick(j) || motion.axis > 1) return KEL_UNUSED;
    const int32_t axis = motion.axis;
    const int32_t v = motion.value;
    // The negative side is tested first: it wins when both are passed.
    if (below_negative(v, kel_neg_threshold[j][axis]))
        return axis_base(j) + (axis == 0 ? KEL_DIR_LEFT : KEL_DIR_UP);
    if (v > kel_pos_threshold[j][axis])
        return axis_base(j) + (axis == 0 ? KEL_DIR_RIGHT : KEL_DIR_DOWN);
    return KEL_UNUSED;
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
    case KEL_DIR_UP: kel_set_threshold_up(joystick, value); break;
    case KEL_DIR_RIGHT: kel_set_threshold_right(joystick, value); break;
    case KEL_DIR_DOWN: kel_set_threshold_down(joystick, value); break;
    case KEL_DIR_LEFT: kel_set_threshold_left(joystick, value); break;
    default: kel_message("unknown axis: %d", static_cast<int>(direction)); break;
    }
}

extern "C" int16_t kel_sample_axis(SDL_Joystick *joystick, int32_t axis) {
    const int32_t j = SDL_JoystickIndex(joystick);
    if (!valid_joystick(j) || axis < 0 || axis > 1) return 0;
    return static_cast<int16_t>(kel_axis_side(j, axis, SDL_JoystickGetAxis(joystick, axis)));
}

extern "C" int32_t kel_translate_event(const SDL_Event *event) {
    if (event == nullptr) return KEL_UNUSED;
    switch (event->type) {
    case SDL_KEYDOWN: {
        // Read as the unsigned integer it is: a C caller may store any
        // value, and one beyond the enum's range must not be loaded as an
        // SDLKey.
        static_assert(sizeof(SDLKey) == sizeof(uint32_t), "SDLKey is a 32-bit integer");
        uint32_t sym;
        std::memcpy(&sym, &event->key.keysym.sym, sizeof sym);
        // SDLK_UNKNOWN names no key, and its code 0 would read as user
        // button 0.
        if (sym == SDLK_UNKNOWN || sym >= static_cast<uint32_t>(SDLK_LAST)) return KEL_UNUSED;
        return -static_cast<int32_t>(sym);
    }
    case SDL_MOUSEBUTTONDOWN: {
        const int32_t b = event->button.button;
        if (b < 1 || b > 5) return KEL_UNUSED;
        return KELM_BUTTONLEFT + 1 - b;
    }
    case SDL_JOYAXISMOTION:
        return translate_axis(event->jaxis);
    case SDL_JOYBUTTONDOWN: {
        const int32_t j = event->jbutton.which;
        const int32_t b = event->jbutton.button;
        if (!valid_joystick(j) || b >= 20) return KEL_UNUSED;
        return KELJ1_BUTTON0 - KEL_JOYSTICK_STRIDE * j + b;
    }
    case SDL_JOYHATMOTION:
        return kel_translate_hat(&event->jhat);
    case SDL_QUIT:
        return KELE_QUIT;
    default:
        return KEL_UNUSED;
    }
}
