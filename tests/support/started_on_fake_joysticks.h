// A test fixture for programs that link the fake device seam: two fake
// joysticks of 20 buttons, SDL started with video and joysticks, and the
// library started on them.
#ifndef KELMOR_STARTED_ON_FAKE_JOYSTICKS_H
#define KELMOR_STARTED_ON_FAKE_JOYSTICKS_H

#include "fake_sdl.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <gtest/gtest.h>

#include <memory>

class StartedOnFakeJoysticks : public testing::Test {
protected:
    void SetUp() override {
        fake_sdl::reset();
        fake_sdl::attach_joysticks(2);
        for (int j = 0; j < 2; ++j) fake_sdl::set_button_count(j, 20);
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
    }
    void TearDown() override { sdl_.reset(); }

    std::unique_ptr<SdlSession> sdl_;
};

#endif
