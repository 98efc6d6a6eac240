// A started library and a set-up menu, without a window.
#ifndef KELCONF_TOOL_FIXTURE_H
#define KELCONF_TOOL_FIXTURE_H

#include "kel_test_support.h"
#include "kelmor.h"
#include "menu.h"

#include <initializer_list>
#include <memory>

class ToolTest : public testing::Test {
protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
        reset_calibration();
    }

    // Binds each listed user button to one key and sets up the menu.
    void setup_menu(std::initializer_list<int> bound_buttons, int joysticks,
                    const char *path = "unused.conf") {
        for (int button : bound_buttons) {
            if (kel_bindings[button][0] == KEL_UNUSED) {
                ASSERT_EQ(kel_add_binding(button, KELK_a - button), 0);
            }
        }
        menu_setup(nullptr, path, joysticks);
    }

    std::unique_ptr<SdlSession> sdl_;
};

#endif
