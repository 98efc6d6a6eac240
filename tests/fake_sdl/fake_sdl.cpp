#include "fake_sdl.h"

#include <cstring>

namespace {

struct FakeJoystick {
    int index;
    bool open;
    bool open_called;
    bool open_fails;
    Sint16 axes[fake_sdl::kMaxAxes];
    int button_count;
    Uint8 buttons[fake_sdl::kMaxButtons];
    int hat_count;
    Uint8 hats[fake_sdl::kMaxHats];
};

struct FakeDevices {
    int joystick_count;
    FakeJoystick joysticks[fake_sdl::kMaxJoysticks];
    Uint8 keys[SDLK_LAST];
    Uint8 mouse;
};

FakeDevices devices;

FakeJoystick *from_handle(SDL_Joystick *handle) {
    auto *joystick = reinterpret_cast<FakeJoystick *>(handle);
    for (FakeJoystick &candidate : devices.joysticks)
        if (&candidate == joystick) return joystick;
    return nullptr;
}

bool in_range(int value, int limit) { return value >= 0 && value < limit; }

}  // namespace

namespace fake_sdl {

void reset() {
    std::memset(&devices, 0, sizeof devices);
    for (int i = 0; i < kMaxJoysticks; ++i) devices.joysticks[i].index = i;
}

void attach_joysticks(int count) { devices.joystick_count = count < kMaxJoysticks ? count : kMaxJoysticks; }

void make_open_fail(int index) {
    if (in_range(index, kMaxJoysticks)) devices.joysticks[index].open_fails = true;
}

bool open_called(int index) { return in_range(index, kMaxJoysticks) && devices.joysticks[index].open_called; }

SDL_Joystick *handle(int index) {
    if (!in_range(index, kMaxJoysticks)) return nullptr;
    return reinterpret_cast<SDL_Joystick *>(&devices.joysticks[index]);
}

void set_axis(int index, int axis, Sint16 value) {
    if (in_range(index, kMaxJoysticks) && in_range(axis, kMaxAxes)) devices.joysticks[index].axes[axis] = value;
}

void set_button_count(int index, int count) {
    if (in_range(index, kMaxJoysticks)) devices.joysticks[index].button_count = count;
}

void set_button(int index, int button, bool down) {
    if (in_range(index, kMaxJoysticks) && in_range(button, kMaxButtons))
        devices.joysticks[index].buttons[button] = down ? 1 : 0;
}

void set_hat_count(int index, int count) {
    if (in_range(index, kMaxJoysticks)) devices.joysticks[index].hat_count = count;
}

void set_hat(int index, int hat, Uint8 position) {
    if (in_range(index, kMaxJoysticks) && in_range(hat, kMaxHats)) devices.joysticks[index].hats[hat] = position;
}

void set_key(SDLKey key, bool down) {
    if (in_range(key, SDLK_LAST)) devices.keys[key] = down ? 1 : 0;
}

void set_mouse_buttons(Uint8 mask) { devices.mouse = mask; }

bool deliver_repeat(const SDL_Event &event) {
    if (SDL_EventState(event.type, SDL_QUERY) != SDL_ENABLE) return false;
    SDL_EventFilter filter = SDL_GetEventFilter();
    SDL_Event queued = event;
    if (filter != nullptr && filter(&queued) == 0) return false;
    return SDL_PushEvent(&queued) == 0;
}

bool deliver(const SDL_Event &event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = event.key.keysym.sym;
        const Uint8 down = event.type == SDL_KEYDOWN ? 1 : 0;
        // SDL keeps no state for a key without a symbol.
        if (key != SDLK_UNKNOWN && in_range(key, SDLK_LAST)) {
            if (devices.keys[key] == down) return false;
            devices.keys[key] = down;
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        devices.mouse = static_cast<Uint8>(devices.mouse | SDL_BUTTON(event.button.button));
        break;
    case SDL_MOUSEBUTTONUP:
        devices.mouse = static_cast<Uint8>(devices.mouse & ~SDL_BUTTON(event.button.button));
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        set_button(event.jbutton.which, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_JOYAXISMOTION:
        set_axis(event.jaxis.which, event.jaxis.axis, event.jaxis.value);
        break;
    case SDL_JOYHATMOTION:
        set_hat(event.jhat.which, event.jhat.hat, event.jhat.value);
        break;
    default:
        break;
    }
    const bool queued = deliver_repeat(event);
    if (event.type == SDL_ACTIVEEVENT && event.active.gain == 0 && (event.active.state & SDL_APPINPUTFOCUS) != 0)
        std::memset(devices.keys, 0, sizeof devices.keys);
    return queued;
}

}  // namespace fake_sdl

// The interposed SDL functions, with SDL 1.2's signatures.
extern "C" {

int SDL_NumJoysticks(void) { return devices.joystick_count; }

SDL_Joystick *SDL_JoystickOpen(int index) {
    if (!in_range(index, devices.joystick_count)) return nullptr;
    FakeJoystick &joystick = devices.joysticks[index];
    joystick.open_called = true;
    if (joystick.open_fails) return nullptr;
    joystick.open = true;
    return reinterpret_cast<SDL_Joystick *>(&joystick);
}

int SDL_JoystickOpened(int index) {
    return in_range(index, devices.joystick_count) && devices.joysticks[index].open ? 1 : 0;
}

int SDL_JoystickIndex(SDL_Joystick *handle) {
    FakeJoystick *joystick = from_handle(handle);
    return joystick != nullptr ? joystick->index : -1;
}

Sint16 SDL_JoystickGetAxis(SDL_Joystick *handle, int axis) {
    FakeJoystick *joystick = from_handle(handle);
    return joystick != nullptr && in_range(axis, fake_sdl::kMaxAxes) ? joystick->axes[axis] : 0;
}

int SDL_JoystickNumButtons(SDL_Joystick *handle) {
    FakeJoystick *joystick = from_handle(handle);
    return joystick != nullptr ? joystick->button_count : -1;
}

Uint8 SDL_JoystickGetButton(SDL_Joystick *handle, int button) {
    FakeJoystick *joystick = from_handle(handle);
    return joystick != nullptr && in_range(button, fake_sdl::kMaxButtons) ? joystick->buttons[button] : 0;
}

int SDL_JoystickNumHats(SDL_Joystick *handle) {
    FakeJoystick *joystick = from_handle(handle);
    return joystick != nullptr ? joystick->hat_count : -1;
}

Uint8 SDL_JoystickGetHat(SDL_Joystick *handle, int hat) {
    FakeJoystick *joystick = from_handle(handle);
    if (joystick == nullptr) return 0;
    if (!in_range(hat, joystick->hat_count) || !in_range(hat, fake_sdl::kMaxHats)) {
        SDL_SetError("Joystick only has %d hats", joystick->hat_count);
        return 0;
    }
    return joystick->hats[hat];
}

Uint8 *SDL_GetKeyState(int *numkeys) {
    if (numkeys != nullptr) *numkeys = SDLK_LAST;
    return devices.keys;
}

Uint8 SDL_GetMouseState(int *x, int *y) {
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
    return devices.mouse;
}

}  // extern "C"
