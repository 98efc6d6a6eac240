// The guide's attract mode: the demo starts after ten seconds without input,
// a live press ends it, and one that ends by itself starts again later.
#include "attract.h"
#include "fake_sdl.h"
#include "kelmor.h"
#include "started_on_fake_joysticks.h"

#include <string>

namespace {

const std::string kDemo = std::string(KEL_SOURCE_ROOT) + "/examples/guide/walk.rec";

class AttractMode : public StartedOnFakeJoysticks {
protected:
    // Frames until the demo runs, at most `limit`.
    int frames_until_demo(int limit) {
        for (int f = 1; f <= limit; ++f) {
            kel_update();
            attract_frame(&attract_, kDemo.c_str());
            if (kel_replay_active()) return f;
        }
        return -1;
    }
    void TearDown() override {
        kel_replay_stop();
        StartedOnFakeJoysticks::TearDown();
    }
    attract attract_{0};
};

TEST_F(AttractMode, StartsWhenIdleAndEndsOnALivePress) {
    EXPECT_EQ(frames_until_demo(1000), 600);
    kel_update();
    attract_frame(&attract_, kDemo.c_str());
    EXPECT_EQ(kel_replay_active(), 1);
    // A press that came and went within the frame ends it too.
    fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_SPACE));
    fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_SPACE));
    kel_update();
    attract_frame(&attract_, kDemo.c_str());
    EXPECT_EQ(kel_replay_active(), 0);
    // A live press while waiting starts the wait over.
    EXPECT_EQ(frames_until_demo(300), -1);
    fake_sdl::set_key(SDLK_a, true);
    EXPECT_EQ(frames_until_demo(1000), 601);  // the press, then 600 idle frames
}

TEST_F(AttractMode, ADemoThatEndsStartsAgainLater) {
    ASSERT_EQ(frames_until_demo(1000), 600);
    int frames = 0;
    while (kel_replay_active() && frames < 100) {
        kel_update();
        attract_frame(&attract_, kDemo.c_str());
        ++frames;
    }
    EXPECT_EQ(frames, 41);  // the recording's 40 frames, then the release
    // The release frame was the first idle one.
    EXPECT_EQ(frames_until_demo(1000), 599);
}

}  // namespace
