// Presses of inputs held across a focus gain.
#include "fresh_press.h"

#include "kelmor.h"
#include "slots.h"

#include <bitset>

namespace {

// By slot, as the library's slot map places each input.
std::bitset<KEL_SLOT_COUNT> held;
// Keys released since the latest focus gain, and when that came.
std::bitset<KEL_SLOT_COUNT> released_since_gain;
bool gained;
Uint32 gained_at;

void mark(int slot) {
    if (slot > 0) held.set(static_cast<size_t>(slot));
}

// Everything down now: keys, mouse buttons, the buttons of both joysticks,
// and the presses already queued behind the focus event (SDL2 puts its
// made-up presses there at the same moment).
void mark_everything_down() {
    held.reset();
    int keys = 0;
    const Uint8 *state = SDL_GetKeyState(&keys);
    for (int sym = 1; state != nullptr && sym < keys; ++sym)
        if (state[sym]) mark(kel_key_slot(sym));
    const Uint8 buttons = SDL_GetMouseState(nullptr, nullptr);
    for (int b = 1; b <= KEL_MOUSE_BUTTONS; ++b)
        if (buttons & SDL_BUTTON(b)) mark(kel_mouse_slot(b));
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        SDL_Joystick *joystick = kel_joysticks[j];
        const int count = joystick != nullptr ? SDL_JoystickNumButtons(joystick) : 0;
        for (int b = 0; b < count && b < KEL_JOYSTICK_BUTTONS; ++b)
            if (SDL_JoystickGetButton(joystick, b)) mark(kel_joystick_button_slot(j, b));
    }
    SDL_PumpEvents();
    SDL_Event queued[64];
    const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT,
                                 SDL_KEYDOWNMASK | SDL_MOUSEBUTTONDOWNMASK | SDL_JOYBUTTONDOWNMASK);
    for (int i = 0; i < n; ++i) mark(kel_event_slot(queued[i]));
}

}  // namespace

void reset_fresh_press() {
    held.reset();
    released_since_gain.reset();
    gained = false;
}

bool stale_press(const SDL_Event &event, Uint32 ticks) {
    if (event.type == SDL_ACTIVEEVENT && event.active.gain &&
        (event.active.state & SDL_APPINPUTFOCUS)) {
        mark_everything_down();
        released_since_gain.reset();
        gained = true;
        gained_at = ticks;
        return false;
    }
    // A release ends the hold of the input it names.
    if (event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONUP ||
        event.type == SDL_JOYBUTTONUP) {
        const int slot = kel_event_slot(event);
        if (slot > 0) {
            held.reset(static_cast<size_t>(slot));
            if (event.type == SDL_KEYUP) released_since_gain.set(static_cast<size_t>(slot));
        }
        return false;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_MOUSEBUTTONDOWN &&
        event.type != SDL_JOYBUTTONDOWN)
        return false;
    const int slot = kel_event_slot(event);
    if (slot <= 0) return false;
    if (held.test(static_cast<size_t>(slot))) return true;
    // Unsigned difference: right across the wrap of SDL's tick count.
    const bool just_gained = gained && ticks - gained_at < kMadeUpPressWindow;
    return event.type == SDL_KEYDOWN && just_gained &&
           !released_since_gain.test(static_cast<size_t>(slot));
}
