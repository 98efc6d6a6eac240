// rebind_screen.cpp - the example game's rebinding screen: the player
// presses the new input and it becomes the binding, taken away from any
// other user button, so that one input never does two things.
#include "rebind_screen.h"

#include "controls.h"

#include <cstdio>
#include <string>

namespace {

// Where code stands in a user button's binding row, or -1.
int position_of(int32_t button, int32_t code)
{
    for (int i = 0; i < KEL_MAX_BINDINGS && kel_bindings[button][i] != KEL_UNUSED; ++i)
        if (kel_bindings[button][i] == code)
            return i;
    return -1;
}

std::string binding_text(int32_t button)
{
    std::string text = game_button_names[button];
    text += " =";
    for (int i = 0; i < KEL_MAX_BINDINGS && kel_bindings[button][i] != KEL_UNUSED; ++i) {
        const char *name = kel_input_name(kel_bindings[button][i]);
        text += " ";
        text += name != nullptr ? name : "?";
    }
    return text;
}

}  // namespace

extern "C" void rebind_start(struct rebind_screen *screen, int32_t button, int32_t position)
{
    screen->active = 1;
    screen->button = button;
    screen->position = position;
    // A D-pad that SDL reports as a hat is then captured as KELJ1_UP and so
    // on.  Hats stay on afterwards, so that the binding works in play too.
    kel_set_hat_directions(1);
    std::printf("Press the new input for %s, or Escape\n", game_button_names[button]);
}

extern "C" int rebind_frame(struct rebind_screen *screen)
{
    if (!screen->active)
        return 0;
    // Only an input whose counter reads 1 comes back, the one that went down
    // first: the key that opened the screen has been held for longer, so it
    // is not taken by mistake, and a wheel notch is caught too.
    const int32_t code = kel_next_pressed();
    if (code == KEL_UNUSED)
        return 0;
    screen->active = 0;
    if (code == KELK_ESCAPE) {
        std::printf("%s unchanged\n", binding_text(screen->button).c_str());
        return 1;
    }
    if (position_of(screen->button, code) < 0) {
        for (int32_t other = 0; other < kel_button_count; ++other) {
            const int at = other != screen->button ? position_of(other, code) : -1;
            // Removing closes the gap: later bindings move up by one.
            if (at >= 0)
                kel_set_binding(other, at, KEL_UNUSED);
        }
        kel_set_binding(screen->button, screen->position, code);
    }
    std::printf("%s\n", binding_text(screen->button).c_str());
    return 1;
}
