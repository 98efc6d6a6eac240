// What one update gathers: the polled state of keyboard, joysticks, mouse and
// the quit request, and the events the filter kept since the previous update.
#include "kel_frame.h"
#include "hats.h"
#include "messages.h"
#include "pads.h"

#include <cstdint>
#include <cstring>

namespace {

// Scratch for the quit peek; filled each update, never read afterwards.
// Static so that the update allocates nothing.
const int kQuitPeekSize = 128;
SDL_Event kel_quit_peek[kQuitPeekSize];

// A joystick whose pad left reads as a pad with every input released, so
// that what it held is let go once and then stays idle.
void gather_joystick(int j, kel_joystick_sample *sample) {
    kel_pad_reading pad;
    kel_read_pad(j, &pad);
    SDL_Joystick *joystick = pad.handle;
    sample->open = joystick != nullptr ? KEL_PAD_READ : pad.stepped ? KEL_PAD_LEFT : KEL_PAD_NONE;
    if (joystick == nullptr) {
        sample->axis[0] = sample->axis[1] = 0;
        sample->hat = SDL_HAT_CENTERED;
        sample->buttons = pad.stepped ? pad.buttons : 0;
        std::memset(sample->button, 0, sizeof sample->button);
        return;
    }
    sample->axis[0] = SDL_JoystickGetAxis(joystick, 0);
    sample->axis[1] = SDL_JoystickGetAxis(joystick, 1);
    // The hat is asked only while hats are on, so that an update without
    // them costs what it did, and only of a joystick that has one: asking
    // for a hat it lacks would set SDL's error text in every update.
    sample->hat = kel_hats_on != 0 && SDL_JoystickNumHats(joystick) >= 1
                      ? SDL_JoystickGetHat(joystick, 0)
                      : static_cast<Uint8>(SDL_HAT_CENTERED);
    int n = SDL_JoystickNumButtons(joystick);
    if (n > KEL_JOYSTICK_BUTTONS) n = KEL_JOYSTICK_BUTTONS;
    if (n < 0) n = 0;
    sample->buttons = n;
    // What kel_joystick_button gives, asked of SDL here so that the call
    // costs no more than SDL's own.
    for (int i = 0; i < n; ++i)
        sample->button[i] = static_cast<Uint8>(SDL_JoystickGetButton(joystick, i));
}

// The quit request is only peeked: it stays in SDL's queue for the game.
bool quit_pending() {
    const int n = SDL_PeepEvents(kel_quit_peek, kQuitPeekSize, SDL_PEEKEVENT, SDL_QUITMASK);
    bool pending = false;
    for (int i = 0; i < n; ++i) {
        if (kel_quit_peek[i].type == SDL_QUIT)
            pending = true;
        else
            kel_message("Kelmor: Broken event filter?");
    }
    return pending;
}

}  // namespace

void kel_gather_frame(kel_frame_input *frame) {
    static const Uint8 kNoKeys[SDLK_LAST] = {};
    const Uint8 *keys = SDL_GetKeyState(nullptr);
    // SDL hands out its own static array; a null one reads as all keys up.
    frame->keys = keys != nullptr ? keys : kNoKeys;
    gather_joystick(0, &frame->joysticks[0]);
    gather_joystick(1, &frame->joysticks[1]);
    frame->mouse = SDL_GetMouseState(nullptr, nullptr);
    frame->quit = quit_pending() ? 1 : 0;
    kel_take_events(frame);
}
