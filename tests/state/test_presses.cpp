// Every press counts, even two in a row: a press after a tap, wheel notches
// in updates in a row, and the presses of user buttons in the order they
// came.  Each case is played live through the device seam and the installed
// event filter, recorded as it goes, and then replayed headless from the
// recording: both must give what the case expects, frame by frame.
#include "fake_sdl.h"
#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"
#include "recording_folder.h"
#include "started_on_fake_joysticks.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An input as its device delivers it.
struct Input {
    const char *what;
    int32_t code;
    SDL_Event down, up;
};

const Input kKey{"a key", KELK_z, typed_key_event(SDLK_z, 'z'), key_event(SDL_KEYUP, SDLK_z)};
const Input kOtherKey{"another key", KELK_x, typed_key_event(SDLK_x, 'x'),
                      key_event(SDL_KEYUP, SDLK_x)};
const Input kClick{"a mouse click", KELM_BUTTONLEFT, mouse_button_event(SDL_MOUSEBUTTONDOWN, 1),
                   mouse_button_event(SDL_MOUSEBUTTONUP, 1)};
const Input kJoystickButton{"a joystick button", KELJ1_BUTTON3,
                            joy_button_event(SDL_JOYBUTTONDOWN, 0, 3),
                            joy_button_event(SDL_JOYBUTTONUP, 0, 3)};
const Input kAxisSide{"an axis side", KELJ2_LEFT, joy_axis_event(1, 0, -20000),
                      joy_axis_event(1, 0, 0)};
const Input kWheel{"the wheel", KELM_BUTTONWHEELUP, mouse_button_event(SDL_MOUSEBUTTONDOWN, 4),
                   mouse_button_event(SDL_MOUSEBUTTONUP, 4)};

// One input's part of a script, a character a frame: '.' nothing, 'D' down
// (and held), 'U' up, 'T' a tap (down and up), 'X' up and down again, a
// digit n: n taps.
void act(const Input &input, char action) {
    using fake_sdl::deliver;
    switch (action) {
    case 'D':
        deliver(input.down);
        break;
    case 'U':
        deliver(input.up);
        break;
    case 'X':
        deliver(input.up), deliver(input.down);
        break;
    case 'T':
        deliver(input.down), deliver(input.up);
        break;
    default:
        for (int n = action >= '1' && action <= '9' ? action - '0' : 0; n > 0; --n) act(input, 'T');
        break;
    }
}

std::vector<int32_t> all_pressed() {
    std::vector<int32_t> codes;
    for (int32_t c = kel_next_pressed(); c != KEL_UNUSED && codes.size() <= KEL_SLOT_COUNT;
         c = kel_next_pressed())
        codes.push_back(c);
    return codes;
}

std::vector<int32_t> all_button_presses() {
    std::vector<int32_t> buttons;
    for (int32_t b = kel_next_button_press(); b != KEL_UNUSED && buttons.size() <= 100;
         b = kel_next_button_press())
        buttons.push_back(b);
    return buttons;
}

// One frame as a game reads it: the counters of the watched inputs and of
// user button 0, the press queue, the user buttons' presses, the group's
// presses, the wheel.
std::string observe(const std::vector<int32_t> &watched) {
    std::string s;
    for (int32_t code : watched) s += std::to_string(kel_state(code)) + " ";
    s += "button " + std::to_string(kel_state(0)) + " pressed";
    for (int32_t code : all_pressed()) s += std::string(" ") + kel_input_name(code);
    s += " buttons";
    for (int32_t b : all_button_presses()) s += " " + std::to_string(b);
    s += " group " + std::to_string(kel_group_pressed(0)) + " wheel " + std::to_string(kel_wheel());
    return s;
}

// What the case expects of one frame: counters given, and the queues as they
// follow from them (an input, a user button or a group entry reading 1 is
// pressed).
std::string expected_frame(const std::vector<int32_t> &watched,
                           const std::vector<int32_t> &counters, int32_t button, int32_t wheel) {
    std::string s;
    for (int32_t c : counters) s += std::to_string(c) + " ";
    s += "button " + std::to_string(button) + " pressed";
    for (size_t i = 0; i < watched.size(); ++i)
        if (counters[i] == 1) s += std::string(" ") + kel_input_name(watched[i]);
    s += " buttons";
    if (button == 1) s += " 0";
    s += " group " + std::to_string(counters[0] == 1 ? KEL_DIR_UP : 0) + " wheel " +
         std::to_string(wheel);
    return s;
}

std::vector<int32_t> numbers(const std::string &text) {
    std::vector<int32_t> n;
    size_t at = 0;
    while (at < text.size()) {
        size_t used = 0;
        n.push_back(std::stoi(text.substr(at), &used));
        at += used;
    }
    return n;
}

class Presses : public RecordingFolder<StartedOnFakeJoysticks> {
protected:
    Presses() : RecordingFolder("kelmor-presses-") {}
    void TearDown() override {
        kel_set_catch_taps(0);
        kel_set_text_input(0);
        SDL_SetEventFilter(nullptr);
        RecordingFolder::TearDown();
    }

    // A fresh start; user button 0 bound to the inputs, group 0's up entry
    // the first of them.
    void start(const std::vector<const Input *> &inputs, bool taps, bool attached) {
        fake_sdl::reset();
        if (attached) {
            fake_sdl::attach_joysticks(2);
            for (int j = 0; j < 2; ++j) fake_sdl::set_button_count(j, 20);
        }
        ASSERT_EQ(kel_init(), 0);
        kel_set_catch_taps(taps ? 1 : 0);
        for (const Input *input : inputs) ASSERT_EQ(kel_add_binding(0, input->code), 0);
        kel_set_group(0, inputs[0]->code, KEL_UNUSED, KEL_UNUSED, KEL_UNUSED);
        drain_events();
    }

    // Plays the lanes live, one frame per character, recording to `file`;
    // then replays the recording.  Both must read as `expected`, frame by
    // frame.
    void play_and_replay(const std::vector<const Input *> &inputs,
                         const std::vector<std::string> &lanes, bool taps,
                         const std::vector<std::string> &expected) {
        std::vector<int32_t> watched;
        for (const Input *input : inputs) watched.push_back(input->code);
        const std::string file = (dir_ / "case.rec").string();
        ASSERT_NO_FATAL_FAILURE(start(inputs, taps, true));
        ASSERT_EQ(kel_record_start(file.c_str()), 0);
        for (size_t f = 0; f < expected.size(); ++f) {
            for (size_t i = 0; i < inputs.size(); ++i) act(*inputs[i], lanes[i][f]);
            kel_update();
            EXPECT_EQ(observe(watched), expected[f]) << "live, frame " << f + 1;
            // The game drains SDL's queue in every other frame.
            if (f % 2 == 1) drain_events();
        }
        ASSERT_EQ(kel_record_stop(), 0);
        ASSERT_NO_FATAL_FAILURE(start(inputs, taps, false));
        ASSERT_EQ(kel_replay_start(file.c_str()), 0) << messages;
        for (size_t f = 0; f < expected.size(); ++f) {
            kel_update();
            EXPECT_EQ(observe(watched), expected[f]) << "replayed, frame " << f + 1 << "\n"
                                                     << read_file(file);
        }
        EXPECT_EQ(messages, "");
    }
};

// One input, bound to user button 0, for each kind of input.
TEST_F(Presses, APressAfterATap) {
    const struct {
        const char *what;
        const char *lane;
        const char *taps_on, *taps_off;  // the input's counter, frame by frame
    } cases[] = {
        {"a tap, then a press in the next update", ".TDU.", "-1 1 1 0 -1", "-1 -2 1 0 -1"},
        {"two taps in two updates", ".TT..", "-1 1 1 0 -1", "-1 -2 -3 -4 -5"},
        {"a tap, then a press still held", ".TD..U.", "-1 1 1 2 3 0 -1", "-1 -2 1 2 3 0 -1"},
        {"three taps in three updates", ".TTT.", "-1 1 1 1 0", "-1 -2 -3 -4 -5"},
        {"a tap, nothing, a tap", ".T.T.", "-1 1 0 1 0", "-1 -2 -3 -4 -5"},
        // As before: released and pressed again while held reads as held,
        // and two taps between two updates are one press.
        {"held through both polls", ".DX.U.", "-1 1 2 3 0 -1", "-1 1 2 3 0 -1"},
        {"two taps in one update", ".2..", "-1 1 0 -1", "-1 -2 -3 -4"},
        {"a press, then a tap after its release", ".DUT.", "-1 1 0 1 0", "-1 1 0 -1 -2"},
    };
    for (const Input *input : {&kKey, &kClick, &kJoystickButton, &kAxisSide}) {
        for (const auto &c : cases) {
            for (bool taps : {true, false}) {
                SCOPED_TRACE(std::string(input->what) + ", " + c.what +
                             (taps ? ", taps on" : ", taps off"));
                std::vector<std::string> expected;
                for (int32_t counter : numbers(taps ? c.taps_on : c.taps_off))
                    expected.push_back(expected_frame({input->code}, {counter}, counter, 0));
                ASSERT_NO_FATAL_FAILURE(play_and_replay({input}, {c.lane}, taps, expected));
            }
        }
    }
}

// Two inputs bound to user button 0: the button is pressed again only when
// none of its bindings held it from one update into the next.
TEST_F(Presses, AUserButtonOfTwoBindings) {
    const struct {
        const char *what;
        const char *first, *second;      // lanes of KELK_z and KELK_x
        const char *taps_on, *taps_off;  // z, x and the button, frame by frame
    } cases[] = {
        {"z held while x is tapped in two updates", ".D...U.", "..TT...",
         "-1 -1 -1  1 -2 1  2 1 2  3 1 3  4 0 4  0 -1 0  -1 -2 -1",
         "-1 -1 -1  1 -2 1  2 -3 2  3 -4 3  4 -5 4  0 -6 0  -1 -7 -1"},
        {"z held while x goes down and stays", ".D..U.", "..D..U",
         "-1 -1 -1  1 -2 1  2 1 2  3 2 3  0 3 4  -1 0 0",
         "-1 -1 -1  1 -2 1  2 1 2  3 2 3  0 3 4  -1 0 0"},
        {"the player swaps from z to x between two updates", ".D.U..", "...D.U",
         "-1 -1 -1  1 -2 1  2 -3 2  0 1 3  -1 2 4  -2 0 0",
         "-1 -1 -1  1 -2 1  2 -3 2  0 1 3  -1 2 4  -2 0 0"},
        {"z tapped, then x pressed in the next update", ".T...", "..D.U",
         "-1 -1 -1  1 -2 1  0 1 1  -1 2 2  -2 0 0", "-1 -1 -1  -2 -2 -2  -3 1 1  -4 2 2  -5 0 0"},
        {"z and x tapped in turn", ".T.T.", "..T..", "-1 -1 -1  1 -2 1  0 1 1  1 0 1  0 -1 0",
         "-1 -1 -1  -2 -2 -2  -3 -3 -3  -4 -4 -4  -5 -5 -5"},
        {"z and x tapped together in two updates", ".TT.", ".TT.", "-1 -1 -1  1 1 1  1 1 1  0 0 0",
         "-1 -1 -1  -2 -2 -2  -3 -3 -3  -4 -4 -4"},
    };
    for (const auto &c : cases) {
        for (bool taps : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (taps ? ", taps on" : ", taps off"));
            const std::vector<int32_t> n = numbers(taps ? c.taps_on : c.taps_off);
            std::vector<std::string> expected;
            for (size_t f = 0; f + 2 < n.size(); f += 3)
                expected.push_back(expected_frame({KELK_z, KELK_x}, {n[f], n[f + 1]}, n[f + 2], 0));
            ASSERT_NO_FATAL_FAILURE(
                play_and_replay({&kKey, &kOtherKey}, {c.first, c.second}, taps, expected));
        }
    }
}

// Every update with a notch is a press of the wheel and of the user buttons
// bound to it, taps on or off; several in one update are one press.
TEST_F(Presses, WheelNotches) {
    const struct {
        const char *what;
        const char *lane;
        const char *counters, *wheel;
    } cases[] = {
        {"notches in one update", ".T..", "-1 1 0 -1", "0 1 0 0"},
        {"in two updates in a row", ".TT..", "-1 1 1 0 -1", "0 1 1 0 0"},
        {"in three updates in a row", ".TTT.", "-1 1 1 1 0", "0 1 1 1 0"},
        {"three in one update, then one", ".3T.", "-1 1 1 0", "0 3 1 0"},
    };
    for (const auto &c : cases) {
        for (bool taps : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (taps ? ", taps on" : ", taps off"));
            const std::vector<int32_t> counters = numbers(c.counters), wheel = numbers(c.wheel);
            std::vector<std::string> expected;
            for (size_t f = 0; f < counters.size(); ++f)
                expected.push_back(
                    expected_frame({kWheel.code}, {counters[f]}, counters[f], wheel[f]));
            ASSERT_NO_FATAL_FAILURE(play_and_replay({&kWheel}, {c.lane}, taps, expected));
        }
    }
}

// Recordings written by hand, replayed headless: user button 0 is bound to
// the input the recording presses.
TEST_F(Presses, RecordingsOfTwoPressesInARow) {
    const fs::path data = fs::path(KEL_SOURCE_ROOT) / "tests/data/presses";
    const struct {
        const char *file;
        int32_t code;
        const char *taps_on, *taps_off;  // the input's counter and user button 0's
    } cases[] = {
        {"tap_then_press.rec", KELK_z, "-1 1 1 0 -1", "-1 -2 1 0 -1"},
        {"two_taps.rec", KELK_z, "-1 1 1 0", "-1 -2 -3 -4"},
        {"two_clicks.rec", KELM_BUTTONLEFT, "-1 1 1 0", "-1 -2 -3 -4"},
        {"wheel_three_updates.rec", KELM_BUTTONWHEELUP, "-1 1 1 1 0", "-1 1 1 1 0"},
    };
    for (const auto &c : cases) {
        for (bool taps : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (taps ? ", taps on" : ", taps off"));
            fake_sdl::reset();
            ASSERT_EQ(kel_init(), 0);
            kel_set_catch_taps(taps ? 1 : 0);
            ASSERT_EQ(kel_add_binding(0, c.code), 0);
            ASSERT_EQ(kel_replay_start((data / c.file).string().c_str()), 0) << messages;
            std::string counters, buttons, presses;
            for (int32_t expected : numbers(taps ? c.taps_on : c.taps_off)) {
                kel_update();
                counters += std::to_string(kel_state(c.code)) + " ";
                buttons += std::to_string(kel_state(0)) + " ";
                const std::vector<int32_t> queue = all_pressed();
                EXPECT_EQ(queue,
                          expected == 1 ? std::vector<int32_t>{c.code} : std::vector<int32_t>{});
                EXPECT_EQ(all_button_presses(),
                          expected == 1 ? std::vector<int32_t>{0} : std::vector<int32_t>{});
            }
            std::string want = std::string(taps ? c.taps_on : c.taps_off) + " ";
            EXPECT_EQ(counters, want);
            EXPECT_EQ(buttons, want);
            EXPECT_EQ(messages, "");
            kel_replay_stop();
        }
    }
}

// kel_next_button_press: the user buttons in the order of their bindings'
// first down events, each once, then those pressed without an event.
TEST_F(Presses, UserButtonsInTheOrderTheyCame) {
    ASSERT_EQ(kel_add_binding(0, KELK_a), 0);
    ASSERT_EQ(kel_add_binding(0, KELK_b), 0);
    ASSERT_EQ(kel_add_binding(1, KELK_b), 0);  // b is bound to two buttons
    ASSERT_EQ(kel_add_binding(2, KELK_c), 0);
    ASSERT_EQ(kel_add_binding(3, KELK_LSHIFT), 0);
    ASSERT_EQ(kel_add_binding(4, KELK_d), 0);
    ASSERT_EQ(kel_add_binding(6, KELK_e), 0);
    kel_update();
    fake_sdl::set_key(SDLK_d, true);
    kel_update();
    // c, b, a and d's repeat in one update; the shift held without an event
    // (across a focus change); d is held from before.
    for (SDL_Event e : {key_event(SDL_KEYDOWN, SDLK_c), key_event(SDL_KEYDOWN, SDLK_b),
                        key_event(SDL_KEYDOWN, SDLK_a)})
        ASSERT_TRUE(fake_sdl::deliver(e));
    ASSERT_TRUE(fake_sdl::deliver_repeat(key_event(SDL_KEYDOWN, SDLK_d)));
    fake_sdl::set_key(SDLK_LSHIFT, true);
    kel_update();
    EXPECT_EQ(all_button_presses(), (std::vector<int32_t>{2, 0, 1, 3}));
    EXPECT_EQ(kel_next_button_press(), KEL_UNUSED);
    // The other queue keeps all of its entries.
    EXPECT_EQ(all_pressed(), (std::vector<int32_t>{KELK_c, KELK_b, KELK_a, KELK_LSHIFT}));
    // A new update starts a new queue: nothing went down.
    kel_update();
    EXPECT_EQ(kel_next_button_press(), KEL_UNUSED);
    // A user button beyond the ten of kel_init.
    ASSERT_EQ(kel_add_binding(11, KELK_e), 0);
    ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_e)));
    kel_update();
    EXPECT_EQ(all_button_presses(), (std::vector<int32_t>{6, 11}));
}

// kel_next_char_and_key: each character with the key that typed it, on a
// cursor of its own.
TEST_F(Presses, CharactersWithTheirKeys) {
    kel_set_text_input(1);
    kel_update();
    ASSERT_TRUE(fake_sdl::deliver(typed_key_event(SDLK_KP8, '8')));
    ASSERT_TRUE(fake_sdl::deliver(typed_key_event(SDLK_a, 'A')));
    ASSERT_TRUE(fake_sdl::deliver(typed_key_event(SDLK_UNKNOWN, u'\u00e9')));
    ASSERT_TRUE(fake_sdl::deliver_repeat(typed_key_event(SDLK_a, 'A')));
    kel_update();
    std::vector<std::pair<int32_t, int32_t>> typed;
    int32_t code = 0;
    for (int32_t c = kel_next_char_and_key(&code); c != 0 && typed.size() < 10;
         c = kel_next_char_and_key(&code))
        typed.emplace_back(c, code);
    EXPECT_EQ(typed, (std::vector<std::pair<int32_t, int32_t>>{
                         {'8', KELK_KP8}, {'A', KELK_a}, {0xe9, KEL_UNUSED}, {'A', KELK_a}}));
    EXPECT_EQ(code, KEL_UNUSED);
    EXPECT_EQ(kel_next_char_and_key(nullptr), 0);
    // kel_next_char still has all four, and the press queue its three keys.
    std::u16string text;
    for (int32_t c = kel_next_char(); c != 0; c = kel_next_char()) text += static_cast<char16_t>(c);
    EXPECT_EQ(text, u"8A\u00e9A");
    EXPECT_EQ(all_pressed(), (std::vector<int32_t>{KELK_KP8, KELK_a}));
    kel_update();
    code = 0;
    EXPECT_EQ(kel_next_char_and_key(&code), 0);
    EXPECT_EQ(code, KEL_UNUSED);
}

}  // namespace
