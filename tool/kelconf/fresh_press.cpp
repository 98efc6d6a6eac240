// Presses of inputs held across a focus gain.
#include "fresh_press.h"

#include "kelmor.h"

#include <bitset>

namespace {

// By slot (-input code).
std::bitset<KEL_SLOT_COUNT> held;
// Keys released since the latest focus gain, and when that came.
std::bitset<KEL_SLOT_COUNT> released_since_gain;
bool gained;
Uint32 gained_at;

int32_t slot_of(const SDL_Event &press) {
    const int32_t code = kel_translate_event(&press);
    return code == KEL_UNUSED || code > 0 || code <= -KEL_SLOT_COUNT ? -1 : -code;
}

void mark(const SDL_Event &press) {
    const int32_t slot = slot_of(press);
    if (slot > 0) held.set(static_cast<size_t>(slot));
}

// Everything down now: keys, mouse buttons, the buttons of both joysticks,
// and the presses already queued behind the focus event (SDL2 puts its
// made-up presses there at the same moment).
void mark_everything_down() {
    held.reset();
    int keys = 0;
    const Uint8 *state = SDL_GetKeyState(&keys);
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    for (int sym = 1; state != nullptr && sym < keys; ++sym) {
        if (!state[sym]) continue;
        press.key.keysym.sym = static_cast<SDLKey>(sym);
        mark(press);
    }
    const Uint8 buttons = SDL_GetMouseState(nullptr, nullptr);
    press = SDL_Event{};
    press.type = SDL_MOUSEBUTTONDOWN;
    for (int b = 1; b <= 5; ++b) {
        press.button.button = static_cast<Uint8>(b);
        if (buttons & SDL_BUTTON(b)) mark(press);
    }
    press = SDL_Event{};
    press.type = SDL_JOYBUTTONDOWN;
    for (int j = 0; j < 2; ++j) {
        SDL_Joystick *joystick = kel_joysticks[j];
        for (int b = 0; joystick != nullptr && b < SDL_JoystickNumButtons(joystick) && b < 20; ++b) {
            if (!SDL_JoystickGetButton(joystick, b)) continue;
            press.jbutton.which = static_cast<Uint8>(j);
            press.jbutton.button = static_cast<Uint8>(b);
            mark(press);
        }
    }
    SDL_PumpEvents();
    SDL_Event queued[64];
    const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT,
                                 SDL_KEYDOWNMASK | SDL_MOUSEBUTTONDOWNMASK | SDL_JOYBUTTONDOWNMASK);
    for (int i = 0; i < n; ++i) mark(queued[i]);
}

// The press that a release ends.
bool press_of(const SDL_Event &release, SDL_Event *press) {
    *press = release;
    switch (release.type) {
    case SDL_KEYUP: press->type = SDL_KEYDOWN; return true;
    case SDL_MOUSEBUTTONUP: press->type = SDL_MOUSEBUTTONDOWN; return true;
    case SDL_JOYBUTTONUP: press->type = SDL_JOYBUTTONDOWN; return true;
    default: return false;
    }
}

}  // namespace

void reset_fresh_press() {
    held.reset();
    released_since_gain.reset();
    gained = false;
}

bool stale_press(const SDL_Event &event, Uint32 ticks) {
    if (event.type == SDL_ACTIVEEVENT && event.active.gain && (event.active.state & SDL_APPINPUTFOCUS)) {
        mark_everything_down();
        released_since_gain.reset();
        gained = true;
        gained_at = ticks;
        return false;
    }
    SDL_Event press;
    if (press_of(event, &press)) {
        const int32_t slot = slot_of(press);
        if (slot > 0) {
            held.reset(static_cast<size_t>(slot));
            if (event.type == SDL_KEYUP) released_since_gain.set(static_cast<size_t>(slot));
        }
        return false;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_JOYBUTTONDOWN)
        return false;
    const int32_t slot = slot_of(event);
    if (slot <= 0) return false;
    if (held.test(static_cast<size_t>(slot))) return true;
    // Unsigned difference: right across the wrap of SDL's tick count.
    const bool just_gained = gained && ticks - gained_at < kMadeUpPressWindow;
    return event.type == SDL_KEYDOWN && just_gained && !released_since_gain.test(static_cast<size_t>(slot));
}
