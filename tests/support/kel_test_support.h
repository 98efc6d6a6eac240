// Helpers shared by the test programs.
#ifndef KEL_TEST_SUPPORT_H
#define KEL_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <utility>

// What a call prints on standard output, byte for byte.
template <class Call>
std::string printed_by(Call &&call) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    std::forward<Call>(call)();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// SDL initialised with the given subsystems for the lifetime of the object.
class SdlSession {
public:
    explicit SdlSession(Uint32 flags) { ok_ = SDL_Init(flags) == 0; }
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession &) = delete;
    SdlSession &operator=(const SdlSession &) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// SDL event records as the drivers fill them.
inline SDL_Event key_event(Uint8 type, SDLKey sym) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    return e;
}

inline SDL_Event mouse_button_event(Uint8 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    return e;
}

inline SDL_Event joy_axis_event(Uint8 which, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.type = SDL_JOYAXISMOTION;
    e.jaxis.which = which;
    e.jaxis.axis = axis;
    e.jaxis.value = value;
    return e;
}

inline SDL_Event joy_button_event(Uint8 type, Uint8 which, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.which = which;
    e.jbutton.button = button;
    return e;
}

inline SDL_Event plain_event(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

#endif
