// Thresholds, axis sampling and event translation.
#include "fake_sdl.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <cstring>

namespace {

// Writes the tables directly instead of through the kel_set_threshold calls, so that the tests of
// those setters do not depend on what they test. The tables are globals and keep their values from
// one test to the next.
void set_all_thresholds(int32_t value) {
    for (int j = 0; j < 2; ++j)
        for (int a = 0; a < 2; ++a) kel_neg_threshold[j][a] = kel_pos_threshold[j][a] = value;
}

// Thresholds are all that these cases set up: they hand kel_translate_event() an event made by
// hand and start neither SDL nor the library.
class Translation : public testing::Test {
protected:
    void SetUp() override { set_all_thresholds(8192); }
};

// Each range is tried at its ends and just outside. Joystick buttons count up from -360 and -390,
// so button 19 gives -341 and -371. Mouse buttons count down from -390, so 3 gives -393; button 0
// would come out as -390, the code of KELJ2_BUTTON0, and must be refused. An axis has to go past
// its threshold: 8192 is still centred, 8193 is not.
TEST_F(Translation, EveryEventKind) {
    const struct {
        const char *what;
        SDL_Event event;
        int32_t code;
    } cases[] = {
        {"key a", key_event(SDL_KEYDOWN, SDLK_a), KELK_a},
        {"key up arrow", key_event(SDL_KEYDOWN, SDLK_UP), -273},
        {"key undo", key_event(SDL_KEYDOWN, SDLK_UNDO), -322},
        {"key without symbol", key_event(SDL_KEYDOWN, SDLK_UNKNOWN), KEL_UNUSED},
        {"key symbol past the table", key_event(SDL_KEYDOWN, static_cast<SDLKey>(339)), KEL_UNUSED},
        {"key release", key_event(SDL_KEYUP, SDLK_a), KEL_UNUSED},
        {"mouse left", mouse_button_event(SDL_MOUSEBUTTONDOWN, 1), KELM_BUTTONLEFT},
        {"mouse right", mouse_button_event(SDL_MOUSEBUTTONDOWN, 3), -393},
        {"mouse wheel down", mouse_button_event(SDL_MOUSEBUTTONDOWN, 5), -395},
        {"mouse button 0", mouse_button_event(SDL_MOUSEBUTTONDOWN, 0), KEL_UNUSED},
        {"mouse button 6", mouse_button_event(SDL_MOUSEBUTTONDOWN, 6), KEL_UNUSED},
        {"mouse button 9", mouse_button_event(SDL_MOUSEBUTTONDOWN, 9), KEL_UNUSED},
        {"mouse button 255", mouse_button_event(SDL_MOUSEBUTTONDOWN, 255), KEL_UNUSED},
        {"mouse release", mouse_button_event(SDL_MOUSEBUTTONUP, 1), KEL_UNUSED},
        {"j0 button 0", joy_button_event(SDL_JOYBUTTONDOWN, 0, 0), -360},
        {"j0 button 19", joy_button_event(SDL_JOYBUTTONDOWN, 0, 19), -341},
        {"j1 button 0", joy_button_event(SDL_JOYBUTTONDOWN, 1, 0), -390},
        {"j1 button 19", joy_button_event(SDL_JOYBUTTONDOWN, 1, 19), -371},
        {"j0 button 20", joy_button_event(SDL_JOYBUTTONDOWN, 0, 20), KEL_UNUSED},
        {"j0 button 21", joy_button_event(SDL_JOYBUTTONDOWN, 0, 21), KEL_UNUSED},
        {"j2 button 0", joy_button_event(SDL_JOYBUTTONDOWN, 2, 0), KEL_UNUSED},
        {"joystick button release", joy_button_event(SDL_JOYBUTTONUP, 0, 0), KEL_UNUSED},
        {"j0 axis 0 at -8192", joy_axis_event(0, 0, -8192), KEL_UNUSED},
        {"j0 axis 0 at -8193", joy_axis_event(0, 0, -8193), KELJ1_LEFT},
        {"j0 axis 0 at 8192", joy_axis_event(0, 0, 8192), KEL_UNUSED},
        {"j0 axis 0 at 8193", joy_axis_event(0, 0, 8193), KELJ1_RIGHT},
        {"j0 axis 1 at -8193", joy_axis_event(0, 1, -8193), KELJ1_UP},
        {"j0 axis 1 at 8193", joy_axis_event(0, 1, 8193), KELJ1_DOWN},
        {"j1 axis 1 at -32768", joy_axis_event(1, 1, -32768), -369},
        {"j1 axis 1 at 32767", joy_axis_event(1, 1, 32767), -368},
        {"j1 axis 0 at -32768", joy_axis_event(1, 0, -32768), KELJ2_LEFT},
        {"j1 axis 0 at 32767", joy_axis_event(1, 0, 32767), KELJ2_RIGHT},
        {"axis 2", joy_axis_event(0, 2, 32767), KEL_UNUSED},
        {"axis 3", joy_axis_event(1, 3, -32768), KEL_UNUSED},
        {"j2 axis 0", joy_axis_event(2, 0, 32767), KEL_UNUSED},
        {"quit", plain_event(SDL_QUIT), KELE_QUIT},
        {"active", plain_event(SDL_ACTIVEEVENT), KEL_UNUSED},
        {"mouse motion", plain_event(SDL_MOUSEMOTION), KEL_UNUSED},
        {"ball motion", plain_event(SDL_JOYBALLMOTION), KEL_UNUSED},
        {"hat motion", plain_event(SDL_JOYHATMOTION), KEL_UNUSED},
        {"resize", plain_event(SDL_VIDEORESIZE), KEL_UNUSED},
        {"user event", plain_event(SDL_USEREVENT), KEL_UNUSED},
        {"type 255", plain_event(255), KEL_UNUSED},
    };
    // The text after << names the failing row, and the loop goes on to the others.
    for (const auto &c : cases) EXPECT_EQ(kel_translate_event(&c.event), c.code) << c.what;
    // A null event is accepted and counts as no input.
    EXPECT_EQ(kel_translate_event(nullptr), KEL_UNUSED);
}

// A C caller can store any 32-bit value in the key symbol; it is stored here
// byte-wise, as C would, since such a value is no valid SDLKey in C++.
TEST_F(Translation, KeySymbolsFromTheTableEndUpAreUnused) {
    const struct {
        // Unsigned, to hold values above INT32_MAX. Read as signed, 4294967295 would be -1 and
        // slip under a check for an upper limit alone, and 2147483648 would be INT32_MIN, which
        // cannot be negated.
        uint32_t sym;
        int32_t code;
    } cases[] = {
        {322, KELK_UNDO},  {323, KEL_UNUSED},         {511, KEL_UNUSED},
        {512, KEL_UNUSED}, {2147483648u, KEL_UNUSED}, {4294967295u, KEL_UNUSED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sym);
        SDL_Event e = key_event(SDL_KEYDOWN, SDLK_UNKNOWN);
        // The copy below replaces the symbol exactly only if both have the same size.
        static_assert(sizeof e.key.keysym.sym == sizeof c.sym, "SDLKey is 32 bits");
        std::memcpy(&e.key.keysym.sym, &c.sym, sizeof c.sym);
        EXPECT_EQ(kel_translate_event(&e), c.code);
    }
}

// One unchanged event at position 1000 gives different answers as the threshold moves: centred at
// 8192, right at 999, and centred again at 1000, since equal is not past.
TEST_F(Translation, ThresholdsAreReadAtEachCall) {
    const SDL_Event right = joy_axis_event(1, 0, 1000);
    EXPECT_EQ(kel_translate_event(&right), KEL_UNUSED);
    kel_set_threshold_right(1, 999);
    EXPECT_EQ(kel_translate_event(&right), KELJ2_RIGHT);
    kel_set_threshold_right(1, 1000);
    EXPECT_EQ(kel_translate_event(&right), KEL_UNUSED);
}

TEST_F(Translation, NegativeSideWinsWhenBothArePassed) {
    // Negative thresholds make the two sides overlap. The left side is passed below -(-100) = 100
    // and the right side above -100, so the centre position 0 passes both.
    kel_pos_threshold[0][0] = kel_neg_threshold[0][0] = -100;
    const SDL_Event centre = joy_axis_event(0, 0, 0);
    EXPECT_EQ(kel_translate_event(&centre), KELJ1_LEFT);
}

TEST_F(Translation, ExtremeThresholdsStayDefined) {
    // Negating a magnitude of INT32_MIN must not overflow: -INT32_MIN lies
    // above every position, so every position reads as up.
    kel_neg_threshold[0][1] = INT32_MIN;
    // No position lies above INT32_MAX, so the down side can never be passed and the answer rests
    // on the up side alone.
    kel_pos_threshold[0][1] = INT32_MAX;
    // Both ends of the Sint16 range and the centre.
    for (Sint16 position : {-32768, 0, 32767}) {
        const SDL_Event motion = joy_axis_event(0, 1, position);
        EXPECT_EQ(kel_translate_event(&motion), KELJ1_UP) << position;
    }
}

// Here the position comes from the fake device instead of an event. The handles are taken straight
// from fake_sdl without kel_init(), and three joysticks are attached so that one lies beyond the
// threshold tables.
class Sampling : public testing::Test {
protected:
    void SetUp() override {
        fake_sdl::reset();
        fake_sdl::attach_joysticks(3);
        set_all_thresholds(8192);
    }
};

// Sampling gives a direction, -1, 0 or 1, and not an input code. The limits are the same as for
// events: 8192 is still centred and 8193 is not.
TEST_F(Sampling, AxisAgainstThresholds) {
    const struct {
        int joystick, axis;
        Sint16 position;
        int16_t expected;
    } cases[] = {
        {0, 0, 8193, 1},   {0, 0, -8193, -1}, {0, 0, -8192, 0},   {0, 0, 0, 0},
        {0, 0, 8192, 0},   {1, 1, 32767, 1},  {1, 1, -32768, -1}, {1, 0, 8193, 1},
        {0, 1, -8193, -1}, {2, 0, 32767, 0},  // a third joystick has no thresholds
    };
    for (const auto &c : cases) {
        // The position must be set first, because kel_sample_axis() reads the device during the
        // call.
        fake_sdl::set_axis(c.joystick, c.axis, c.position);
        EXPECT_EQ(kel_sample_axis(fake_sdl::handle(c.joystick), c.axis), c.expected)
            << "joystick " << c.joystick << " axis " << c.axis << " at " << c.position;
    }
}

TEST_F(Sampling, AxisOutsideTheTwoSamplesAsCentred) {
    // Pushed fully over, so the 0 below comes from the axis number and not from a centred stick.
    fake_sdl::set_axis(0, 2, 32767);
    EXPECT_EQ(kel_sample_axis(fake_sdl::handle(0), 2), 0);
    EXPECT_EQ(kel_sample_axis(fake_sdl::handle(0), -1), 0);
}

// The same overlap for which an event reads as left. Sampling lets neither side win: 0 is below
// 100 and above -100, and the result is 0.
TEST_F(Sampling, BothThresholdsPassedSamplesAsCentred) {
    kel_pos_threshold[0][0] = kel_neg_threshold[0][0] = -100;
    fake_sdl::set_axis(0, 0, 0);
    EXPECT_EQ(kel_sample_axis(fake_sdl::handle(0), 0), 0);
}

// Sets one entry per direction and joystick and then looks at all eight, so that a swapped axis,
// table or joystick shows up. Up and left belong to the negative table, right and down to the
// positive one.
TEST(Setters, EachDirectionSetsItsOwnEntry) {
    const struct {
        int32_t direction;
        // Points at the global table itself, so the checks below can tell by address which table
        // the entry belongs to.
        int32_t (*table)[2];
        int axis;
    } cases[] = {
        {KEL_DIR_UP, kel_neg_threshold, 1},
        {KEL_DIR_RIGHT, kel_pos_threshold, 0},
        {KEL_DIR_DOWN, kel_pos_threshold, 1},
        {KEL_DIR_LEFT, kel_neg_threshold, 0},
    };
    for (const auto &c : cases) {
        for (int32_t j = 0; j < 2; ++j) {
            // Undoes the previous direction or joystick, so that only one entry may differ from
            // 8192.
            set_all_thresholds(8192);
            // -5 must be stored as given: the setter neither limits a negative value nor drops its
            // sign.
            const std::string out = printed_by([&] { kel_set_threshold(j, -5, c.direction); });
            EXPECT_EQ(out, "");
            for (int jj = 0; jj < 2; ++jj)
                for (int a = 0; a < 2; ++a) {
                    const bool target = jj == j && a == c.axis;
                    EXPECT_EQ(kel_neg_threshold[jj][a],
                              target && c.table == kel_neg_threshold ? -5 : 8192);
                    EXPECT_EQ(kel_pos_threshold[jj][a],
                              target && c.table == kel_pos_threshold ? -5 : 8192);
                }
        }
    }
}

// The two kinds of bad argument are treated differently: an unknown direction prints a message,
// while a joystick other than 0 and 1 is ignored in silence. Neither may change a table.
TEST(Setters, UnknownDirectionAndOtherJoysticksChangeNothing) {
    set_all_thresholds(8192);
    int32_t neg[2][2], pos[2][2];
    std::memcpy(neg, kel_neg_threshold, sizeof neg);
    std::memcpy(pos, kel_pos_threshold, sizeof pos);

    // The joystick is valid in this call and the next, so the direction alone causes the message.
    EXPECT_EQ(printed_by([] { kel_set_threshold(0, 1, 3); }), "unknown axis: 3");
    EXPECT_EQ(printed_by([] { kel_set_threshold(1, 1, 0); }), "unknown axis: 0");
    EXPECT_EQ(printed_by([] {
                  // One below the range, the first index past it, and one far outside.
                  for (int32_t j : {-1, 2, 1000}) {
                      kel_set_threshold(j, 1, KEL_DIR_UP);
                      kel_set_threshold_right(j, 1);
                      kel_set_threshold_down(j, 1);
                      kel_set_threshold_left(j, 1);
                  }
              }),
              "");
    EXPECT_EQ(std::memcmp(neg, kel_neg_threshold, sizeof neg), 0);
    EXPECT_EQ(std::memcmp(pos, kel_pos_threshold, sizeof pos), 0);
}

}  // namespace
