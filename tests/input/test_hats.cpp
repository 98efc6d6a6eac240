// Hat switches as joystick directions: the per-frame poll through the device
// seam and the translation of hat motion events, with the setting on and off.
#include "fake_sdl.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct Directions {
    int32_t up, down, left, right;
};

bool operator==(const Directions &a, const Directions &b) {
    return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right;
}

std::ostream &operator<<(std::ostream &out, const Directions &d) {
    return out << "up " << d.up << ", down " << d.down << ", left " << d.left << ", right "
               << d.right;
}

// The counters of joystick j's four direction slots.
Directions counters(int j) {
    const int32_t offset = KEL_JOYSTICK_STRIDE * j;
    return {kel_state(KELJ1_UP - offset), kel_state(KELJ1_DOWN - offset),
            kel_state(KELJ1_LEFT - offset), kel_state(KELJ1_RIGHT - offset)};
}

class Hats : public testing::Test {
protected:
    void SetUp() override { fake_sdl::reset(); }
    void TearDown() override { stop(); }

    void stop() {
        kel_set_hat_directions(0);
        sdl_.reset();
    }

    // Two joysticks with one hat each (unless told otherwise), opened by the
    // library, hats set as given.
    void start(bool hats_on, int hat_count = 1) {
        fake_sdl::attach_joysticks(2);
        for (int j = 0; j < 2; ++j) fake_sdl::set_hat_count(j, hat_count);
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
        kel_set_hat_directions(hats_on ? 1 : 0);
    }

    std::unique_ptr<SdlSession> sdl_;
};

TEST_F(Hats, HatPositionsDriveTheDirectionSlotsOnlyWhenOn) {
    // One update per row: the hat's position and axis 0 (x), then the four
    // direction counters expected with hats on and with hats off.
    const struct {
        Uint8 hat;
        Sint16 x;
        Directions on, off;
    } frames[] = {
        {SDL_HAT_CENTERED, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {SDL_HAT_UP, 0, {1, -2, -2, -2}, {-2, -2, -2, -2}},
        {SDL_HAT_UP, 0, {2, -3, -3, -3}, {-3, -3, -3, -3}},
        {SDL_HAT_RIGHTUP, 0, {3, -4, -4, 1}, {-4, -4, -4, -4}},
        {SDL_HAT_RIGHT, 0, {0, -5, -5, 2}, {-5, -5, -5, -5}},
        {SDL_HAT_RIGHTDOWN, 0, {-1, 1, -6, 3}, {-6, -6, -6, -6}},
        {SDL_HAT_DOWN, 0, {-2, 2, -7, 0}, {-7, -7, -7, -7}},
        {SDL_HAT_LEFTDOWN, 0, {-3, 3, 1, -1}, {-8, -8, -8, -8}},
        {SDL_HAT_LEFT, 0, {-4, 0, 2, -2}, {-9, -9, -9, -9}},
        {SDL_HAT_LEFTUP, 0, {1, -1, 3, -3}, {-10, -10, -10, -10}},
        {SDL_HAT_CENTERED, 0, {0, -2, 0, -4}, {-11, -11, -11, -11}},
        // The stick and the hat are one input per direction: pushed the same
        // way, and then one let go while the other holds, the count goes on.
        {SDL_HAT_RIGHT, 30000, {-1, -3, -1, 1}, {-12, -12, -12, 1}},
        {SDL_HAT_RIGHT, 0, {-2, -4, -2, 2}, {-13, -13, -13, 0}},
        {SDL_HAT_CENTERED, 30000, {-3, -5, -3, 3}, {-14, -14, -14, 1}},
        // Opposite ways at once: both directions are active.
        {SDL_HAT_LEFT, 30000, {-4, -6, 1, 4}, {-15, -15, -15, 2}},
        {SDL_HAT_CENTERED, 0, {-5, -7, 0, 0}, {-16, -16, -16, 0}},
    };
    for (const bool on : {true, false}) {
        for (int j = 0; j < 2; ++j) {
            SCOPED_TRACE(std::string(on ? "hats on" : "hats off") + ", joystick index " +
                         std::to_string(j));
            fake_sdl::reset();
            ASSERT_NO_FATAL_FAILURE(start(on));
            int n = 0;
            for (const auto &f : frames) {
                SCOPED_TRACE("update " + std::to_string(++n));
                fake_sdl::set_hat(j, 0, f.hat);
                fake_sdl::set_axis(j, 0, f.x);
                ASSERT_EQ(printed_by([] { kel_update(); }), "");
                EXPECT_EQ(counters(j), on ? f.on : f.off);
                // The other joystick's hat stays centred and its directions idle.
                EXPECT_EQ(counters(1 - j), (Directions{-n, -n, -n, -n}));
            }
            stop();
        }
    }
}

TEST_F(Hats, OnlyHatZeroOfAJoystickThatHasOneCounts) {
    const struct {
        const char *what;
        int hat_count;
        int hat;
        bool expect_up;
    } cases[] = {
        {"hat 0", 1, 0, true},   {"hat 1 of two", 2, 1, false},     {"hat 0 of two", 2, 0, true},
        {"no hat", 0, 0, false}, {"hat count fails", -1, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fake_sdl::reset();
        ASSERT_NO_FATAL_FAILURE(start(true, c.hat_count));
        fake_sdl::set_hat(0, c.hat, SDL_HAT_UP);
        SDL_ClearError();
        kel_update();
        kel_update();
        EXPECT_EQ(kel_state(KELJ1_UP), c.expect_up ? 2 : -2);
        // The library never asks for a hat the joystick does not have.
        EXPECT_STREQ(SDL_GetError(), "");
        stop();
    }
}

TEST(HatTranslation, EveryPositionOfHatZero) {
    const struct {
        Uint8 value;
        int32_t first, second;  // joystick index 0 and 1, hats on
    } cases[] = {
        {SDL_HAT_CENTERED, KEL_UNUSED, KEL_UNUSED},
        {SDL_HAT_UP, KELJ1_UP, KELJ2_UP},
        {SDL_HAT_RIGHT, KELJ1_RIGHT, KELJ2_RIGHT},
        {SDL_HAT_DOWN, KELJ1_DOWN, KELJ2_DOWN},
        {SDL_HAT_LEFT, KELJ1_LEFT, KELJ2_LEFT},
        // Diagonals give the vertical direction.
        {SDL_HAT_RIGHTUP, KELJ1_UP, KELJ2_UP},
        {SDL_HAT_RIGHTDOWN, KELJ1_DOWN, KELJ2_DOWN},
        {SDL_HAT_LEFTUP, KELJ1_UP, KELJ2_UP},
        {SDL_HAT_LEFTDOWN, KELJ1_DOWN, KELJ2_DOWN},
        // Positions no hat reports still give a direction, never the axis slot.
        {SDL_HAT_UP | SDL_HAT_DOWN, KELJ1_UP, KELJ2_UP},
        {SDL_HAT_LEFT | SDL_HAT_RIGHT, KELJ1_LEFT, KELJ2_LEFT},
        {0xF0, KEL_UNUSED, KEL_UNUSED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.value));
        const SDL_Event first = hat_event(0, 0, c.value), second = hat_event(1, 0, c.value);
        kel_set_hat_directions(1);
        EXPECT_EQ(kel_translate_event(&first), c.first);
        EXPECT_EQ(kel_translate_event(&second), c.second);
        // Any non-zero value turns hats on.
        kel_set_hat_directions(-7);
        EXPECT_EQ(kel_translate_event(&first), c.first);
        kel_set_hat_directions(0);
        EXPECT_EQ(kel_translate_event(&first), KEL_UNUSED);
        EXPECT_EQ(kel_translate_event(&second), KEL_UNUSED);
    }
}

TEST(HatTranslation, OtherHatsAndJoysticksGiveNothing) {
    const struct {
        Uint8 which, hat;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {255, 0}, {0, 255}};
    kel_set_hat_directions(1);
    for (const auto &c : cases) {
        SCOPED_TRACE("joystick index " + std::to_string(c.which) + ", hat " +
                     std::to_string(c.hat));
        for (Uint8 value :
             {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_LEFTUP}) {
            const SDL_Event event = hat_event(c.which, c.hat, value);
            EXPECT_EQ(kel_translate_event(&event), KEL_UNUSED) << "position " << int{value};
        }
    }
    kel_set_hat_directions(0);
}

}  // namespace
