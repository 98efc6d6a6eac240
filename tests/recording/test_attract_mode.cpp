// The guide's attract mode: a demo recorded with the game's seed in its
// note plays after ten seconds without input and meets the same game again,
// its seed taken from the note; a live press ends it, except the press that
// chose it from a menu; one that ends by itself starts again later.
#include "attract.h"
#include "fake_sdl.h"
#include "kelmor.h"
#include "started_on_fake_joysticks.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// A game whose board comes from its random seed: a gem on one of the squares
// -4 .. 4, moved to the next square of the seed's sequence each time the
// player reaches it.
struct SeededGame {
    explicit SeededGame(unsigned seed) : random(seed) { gem = next_square(); }
    int next_square() {
        random = random * 1103515245u + 12345u;
        return static_cast<int>((random >> 16) % 9) - 4;
    }
    void frame() {
        if (kel_state(KELK_RIGHT) == 1 && x < 4) ++x;
        if (kel_state(KELK_LEFT) == 1 && x > -4) --x;
        if (x == gem) {
            ++score;
            gem = next_square();
        }
    }
    std::pair<int, int> outcome() const { return {score, gem}; }
    uint32_t random;
    int x = 0, gem = 0, score = 0;
};

const unsigned kSeed = 4242;
const int kDemoFrames = 40;

// The live play of frame f (1 ..): taps that sweep the board right, then
// left, then right again.
void play(int f) {
    fake_sdl::set_key(SDLK_RIGHT, (f < 16 || f > 30) && f % 2 == 1);
    fake_sdl::set_key(SDLK_LEFT, f >= 16 && f <= 30 && f % 2 == 0);
}

class AttractMode : public StartedOnFakeJoysticks {
protected:
    void SetUp() override {
        StartedOnFakeJoysticks::SetUp();
        dir_ = make_temp_dir("kelmor-attract-");
        ASSERT_FALSE(dir_.empty());
        demo_ = (dir_ / "demo.rec").string();
        // The demo: a play recorded with the game's seed in the note.
        ASSERT_EQ(attract_record(demo_.c_str(), kSeed), 0);
        SeededGame game(kSeed);
        for (int f = 1; f <= kDemoFrames; ++f) {
            play(f);
            kel_update();
            game.frame();
        }
        ASSERT_EQ(kel_record_stop(), 0);
        played_ = game.outcome();
        fake_sdl::set_key(SDLK_RIGHT, false);
        fake_sdl::set_key(SDLK_LEFT, false);
        ASSERT_EQ(kel_init(), 0);
    }
    void TearDown() override {
        kel_replay_stop();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        StartedOnFakeJoysticks::TearDown();
    }
    // Frames until the demo starts, at most `limit`.
    int frames_until_demo(int limit) {
        for (int f = 1; f <= limit; ++f) {
            kel_update();
            if (attract_frame(&attract_, demo_.c_str()) == 1) {
                EXPECT_EQ(kel_replay_active(), 1);
                return f;
            }
        }
        return -1;
    }
    std::string demo_;
    fs::path dir_;
    std::pair<int, int> played_;
    attract attract_{0, 0, 0};
};

TEST_F(AttractMode, TheDemoMeetsTheSameGameWithTheSeedOfItsNote) {
    ASSERT_EQ(frames_until_demo(1000), 600);
    EXPECT_EQ(attract_.seed, kSeed);
    SeededGame game(attract_.seed);
    int frames = 0;
    for (; kel_replay_active() == 1 && frames < 100; ++frames) {
        kel_update();
        attract_frame(&attract_, demo_.c_str());
        game.frame();
    }
    EXPECT_EQ(frames, kDemoFrames + 1);  // the recording's frames, then the release
    EXPECT_EQ(game.outcome(), played_);
    EXPECT_GT(played_.first, 0);
    // The same play in a game of another seed ends elsewhere: the seed is
    // what makes the demo show the game it recorded.
    ASSERT_EQ(kel_replay_start(demo_.c_str()), 0);
    SeededGame other(kSeed + 1);
    while (kel_replay_active() == 1) {
        kel_update();
        other.frame();
    }
    EXPECT_NE(other.outcome(), played_);
}

TEST_F(AttractMode, StartsWhenIdleAndEndsOnALivePress) {
    EXPECT_EQ(frames_until_demo(1000), 600);
    kel_update();
    attract_frame(&attract_, demo_.c_str());
    EXPECT_EQ(kel_replay_active(), 1);
    // A press that came and went within the frame ends it too.
    fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_SPACE));
    fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_SPACE));
    kel_update();
    attract_frame(&attract_, demo_.c_str());
    EXPECT_EQ(kel_replay_active(), 0);
    // A live press while waiting starts the wait over.
    EXPECT_EQ(frames_until_demo(300), -1);
    fake_sdl::set_key(SDLK_a, true);
    EXPECT_EQ(frames_until_demo(1000), 601);  // the press, then 600 idle frames
}

// The key that chooses the demo from a menu is that update's live press:
// it does not end the demo, the next press does.
TEST_F(AttractMode, TheKeyThatChoseTheDemoDoesNotEndIt) {
    fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_RETURN));
    kel_update();
    ASSERT_EQ(kel_live_pressed(), 1);
    ASSERT_EQ(attract_start(&attract_, demo_.c_str()), 1);
    EXPECT_EQ(kel_live_pressed(), 1);  // still this update's
    EXPECT_EQ(attract_frame(&attract_, demo_.c_str()), 0);
    EXPECT_EQ(kel_replay_active(), 1);
    EXPECT_EQ(attract_.seed, kSeed);
    for (int f = 0; f < 5; ++f) {
        kel_update();  // Return still held: no new press
        attract_frame(&attract_, demo_.c_str());
        EXPECT_EQ(kel_replay_active(), 1);
    }
    fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_RETURN));
    fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_ESCAPE));
    kel_update();
    attract_frame(&attract_, demo_.c_str());
    EXPECT_EQ(kel_replay_active(), 0);
}

TEST_F(AttractMode, ADemoThatEndsStartsAgainLater) {
    ASSERT_EQ(frames_until_demo(1000), 600);
    int frames = 0;
    while (kel_replay_active() && frames < 100) {
        kel_update();
        attract_frame(&attract_, demo_.c_str());
        ++frames;
    }
    EXPECT_EQ(frames, kDemoFrames + 1);
    // The release frame was the first idle one.
    EXPECT_EQ(frames_until_demo(1000), 599);
}

// A demo without a seed in its note would play another game: it is not
// played, and the wait starts over.
TEST_F(AttractMode, ADemoWithoutItsSeedIsNotPlayed) {
    const std::string walk = std::string(KEL_SOURCE_ROOT) + "/examples/guide/walk.rec";
    for (int f = 1; f <= 1200; ++f) {
        kel_update();
        EXPECT_EQ(attract_frame(&attract_, walk.c_str()), 0);
        EXPECT_EQ(kel_replay_active(), 0);
    }
}

}  // namespace
