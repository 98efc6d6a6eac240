// Helpers shared by the test programs.
#ifndef KEL_TEST_SUPPORT_H
#define KEL_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// What a call prints on standard output, byte for byte.
template <class Call>
std::string printed_by(Call &&call) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    std::forward<Call>(call)();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A new, empty folder under the system's temporary folder whose name begins
// with prefix; empty when none could be made.  Portable, unlike mkdtemp.
inline std::filesystem::path make_temp_dir(const std::string &prefix) {
    std::random_device random;
    for (int i = 0; i < 100; ++i) {
        const std::filesystem::path name =
            std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(name, error)) return name;
    }
    return std::filesystem::path();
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

// A key press that types unicode (0: nothing), as with unicode translation on.
inline SDL_Event typed_key_event(SDLKey sym, Uint16 unicode) {
    SDL_Event e = key_event(SDL_KEYDOWN, sym);
    e.key.state = SDL_PRESSED;
    e.key.keysym.unicode = unicode;
    return e;
}

inline SDL_Event focus_event(Uint8 gain, Uint8 state) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    return e;
}

inline SDL_Event mouse_button_event(Uint8 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    return e;
}

inline SDL_Event hat_event(Uint8 which, Uint8 hat, Uint8 value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.type = SDL_JOYHATMOTION;
    e.jhat.which = which;
    e.jhat.hat = hat;
    e.jhat.value = value;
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

// Every event waiting in SDL's queue, taken out.
inline std::vector<SDL_Event> drain_events() {
    std::vector<SDL_Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) events.push_back(e);
    return events;
}

#endif
