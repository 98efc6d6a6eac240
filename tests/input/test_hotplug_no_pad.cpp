// Hot-plug on the real SDL and the platform's own device watch, where no pad
// is attached (as on the machines the tests run on): rescans find nothing,
// the watch reports nothing while nothing changes, and nothing is read.
// On Windows this runs SDL 1.2's winmm driver and the watch's winmm thread
// under Wine; a pad itself cannot be tested there.
#include "kel_test_support.h"
#include "kelmor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(HotplugNoPad, RescansFindNothingAndTheWatchStaysQuiet) {
    SdlSession sdl(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a joystick is attached";
    ASSERT_EQ(kel_init(), 0);
    kel_set_joystick_hotplug(1);
    // Long enough for the Windows watch to count winmm's joysticks.
    int changes = 0;
    for (int i = 0; i < 150; ++i) {
        kel_update();
        changes += kel_joysticks_changed();
        SDL_Delay(10);
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(kel_rescan_joysticks(), 0);
    kel_update();
    EXPECT_EQ(kel_joysticks_changed(), 1);
    EXPECT_EQ(SDL_NumJoysticks(), 0);
    for (int32_t j = 0; j < 2; ++j) {
        EXPECT_EQ(kel_joysticks[j], nullptr);
        EXPECT_EQ(kel_joystick_name(j), nullptr);
    }
    EXPECT_EQ(kel_state(KELJ1_BUTTON0), 0);  // never had a pad: not polled
    kel_update();
    EXPECT_EQ(kel_joysticks_changed(), 0);
    kel_set_joystick_hotplug(0);
}

}  // namespace
