// The per-frame update and its queries, with the device seam deciding what
// keyboard, joysticks and mouse report; the event queue is SDL's own.
#include "fake_sdl.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Joystick slots of joystick j: its four directions and its 20 buttons.
std::vector<int32_t> joystick_codes(int j) {
    // Codes are negated slot numbers, so subtracting the offset from a code adds it to the slot:
    // joystick 2 lies one stride higher in the table.
    const int32_t offset = KEL_JOYSTICK_STRIDE * j;
    std::vector<int32_t> codes = {KELJ1_RIGHT - offset, KELJ1_LEFT - offset, KELJ1_DOWN - offset,
                                  KELJ1_UP - offset};
    // Button codes rise with the index while their slots fall: on joystick 1, button 0 is slot 360
    // and button 19 is slot 341. Callers rely on the order built here: entries 0 to 3 are the
    // directions, entries 4 to 23 are buttons 0 to 19.
    for (int32_t i = 0; i < 20; ++i) codes.push_back(KELJ1_BUTTON0 - offset + i);
    return codes;
}

// Puts a bare event of this type in SDL's queue and tells whether SDL took it, which it reports as
// 0. The state of the devices does not change, so a pushed key press holds no key.
bool push(Uint8 type) {
    SDL_Event event = plain_event(type);
    return SDL_PushEvent(&event) == 0;
}

// A test sets up the fake devices, calls start() and then alternates device changes with update().
// The helpers check with ASSERT, which leaves the helper alone, so a test wraps each call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class FrameState : public testing::Test {
protected:
    void SetUp() override { fake_sdl::reset(); }
    void TearDown() override { sdl_.reset(); }

    // SDL and the library started as a game starts them, after the devices
    // have been set up.
    void start(Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) {
        // Tests that loop over cases call start() repeatedly. The old session has to be destroyed
        // first: the assignment below builds the new session before it releases the old one, so
        // without this line the two would overlap.
        sdl_.reset();
        sdl_ = std::make_unique<SdlSession>(flags);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
    }

    // Call before start(). The count may go beyond the 20 buttons that have slots, or be -1 for a
    // joystick whose button count cannot be read.
    void attach(int joysticks, int buttons) {
        fake_sdl::attach_joysticks(joysticks);
        for (int j = 0; j < joysticks; ++j) fake_sdl::set_button_count(j, buttons);
    }

    // Updates `frames` times; every update must print nothing.
    void update(int frames = 1) {
        for (int f = 0; f < frames; ++f)
            ASSERT_EQ(printed_by([] { kel_update(); }), "") << "update " << f;
    }

    // Empty until start() runs; resetting it ends the session, in TearDown or before the next
    // start.
    std::unique_ptr<SdlSession> sdl_;
};

// A counter is positive while its input is held, 0 in the update of the release and negative after
// that. Pressed means exactly 1, held above 0, released exactly 0, and idle 0 or below, so a
// release is both released and idle.
TEST_F(FrameState, KeyCountersAndPredicates) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Before the first update everything reads as just released.
    for (int32_t code : {int32_t{KELK_a}, int32_t{KELK_b}, int32_t{0}}) {
        EXPECT_EQ(kel_state(code), 0) << code;
        EXPECT_EQ(kel_released(code), 1) << code;
        EXPECT_EQ(kel_idle(code), 1) << code;
        EXPECT_EQ(kel_held(code), 0) << code;
    }
    // The key is held for five updates, released for three, then tapped for one. The new press
    // goes from -2 straight to 1, not up through 0.
    const struct {
        bool down;
        int32_t state, pressed, held, released, idle;
    } frames[] = {
        {true, 1, 1, 1, 0, 0},   {true, 2, 0, 1, 0, 0},   {true, 3, 0, 1, 0, 0},
        {true, 4, 0, 1, 0, 0},   {true, 5, 0, 1, 0, 0},   {false, 0, 0, 0, 1, 1},
        {false, -1, 0, 0, 0, 1}, {false, -2, 0, 0, 0, 1}, {true, 1, 1, 1, 0, 0},
        {false, 0, 0, 0, 1, 1},
    };
    // Number of updates so far. KELK_b starts at 0 and loses one in each update, so it reads -k.
    int k = 0;
    for (const auto &f : frames) {
        ++k;
        SCOPED_TRACE("update " + std::to_string(k));
        fake_sdl::set_key(SDLK_a, f.down);
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_state(KELK_a), f.state);
        EXPECT_EQ(kel_pressed(KELK_a), f.pressed);
        EXPECT_EQ(kel_held(KELK_a), f.held);
        EXPECT_EQ(kel_released(KELK_a), f.released);
        EXPECT_EQ(kel_idle(KELK_a), f.idle);
        // A key never pressed counts its updates down.
        EXPECT_EQ(kel_state(KELK_b), -k);
        // Queries answer for the latest update until the next one.
        EXPECT_EQ(kel_state(KELK_a), f.state);
    }
}

// With every input that the devices can report held, each slot reads as
// polled-active (+3), polled-inactive (-3) or untouched (0).
TEST_F(FrameState, EverySlotIsPolledOrLeftAlone) {
    // 32 buttons are more than the 20 that have slots, so the surplus ones would show up as
    // changes in slots expected to stay 0.
    attach(2, 32);
    for (int j = 0; j < 2; ++j) {
        fake_sdl::set_axis(j, 0, 32767);  // right
        fake_sdl::set_axis(j, 1, 32767);  // down
        for (int i = 0; i < 32; ++i) fake_sdl::set_button(j, i, true);
    }
    for (int key = 0; key < SDLK_LAST; ++key) fake_sdl::set_key(static_cast<SDLKey>(key), true);
    // Eight mouse buttons held, though five have slots; the bits above those must not spill into
    // the slots that follow.
    fake_sdl::set_mouse_buttons(0xFF);
    ASSERT_NO_FATAL_FAILURE(start());
    // The quit goes in after start(), once SDL has a queue to hold it. Nothing drains the queue,
    // so the quit counts as active in all three updates.
    ASSERT_TRUE(push(SDL_QUIT));
    ASSERT_NO_FATAL_FAILURE(update(3));

    std::vector<int32_t> expected(KEL_SLOT_COUNT, 0);
    // One slot for each SDL key symbol from 0 to SDLK_LAST - 1.
    for (int s = 0; s <= 322; ++s) expected[s] = 3;
    for (int j = 0; j < 2; ++j) {
        const int o = KEL_JOYSTICK_STRIDE * j;
        // Both axes are pushed to the positive side, which makes right and down active. Their
        // opposites are polled as well and count down to -3, unlike a slot left alone, which stays
        // 0.
        expected[332 + o] = expected[338 + o] = 3;   // right, down
        expected[336 + o] = expected[339 + o] = -3;  // left, up
        // Button i sits at slot 360 + o - i, so joystick 1 fills slots 341 to 360.
        for (int i = 0; i < 20; ++i) expected[360 + o - i] = 3;
    }
    for (int s = 391; s <= 395; ++s) expected[s] = 3;  // mouse 1 .. 5, wheel down included
    // The quit slot, directly above the five mouse slots.
    expected[396] = 3;
    for (int s = 0; s < KEL_SLOT_COUNT; ++s)
        EXPECT_EQ(kel_slot_counters[s], expected[s]) << "slot " << s;
}

// A slot without a device behind it keeps its starting 0 and so still reads as released, while a
// polled idle one has reached -2 after two updates. A joystick that fails to open must not stop
// the other from being polled, and a failed button count costs the buttons but not the directions.
TEST_F(FrameState, MissingJoysticksAndButtonsAreNotTouched) {
    const struct {
        const char *what;
        int attached, buttons;
        bool fail_open0;
        bool polled[2];
        int polled_buttons;
    } cases[] = {
        {"no joystick", 0, 20, false, {false, false}, 0},
        {"one joystick", 1, 20, false, {true, false}, 20},
        {"first open failed", 2, 20, true, {false, true}, 20},
        {"four buttons", 2, 4, false, {true, true}, 4},
        {"no buttons", 2, 0, false, {true, true}, 0},
        {"button count fails", 2, -1, false, {true, true}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so devices and failures set by the last case are cleared
        // here.
        fake_sdl::reset();
        attach(c.attached, c.buttons);
        if (c.fail_open0) fake_sdl::make_open_fail(0);
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(update(2));
        for (int j = 0; j < 2; ++j) {
            const std::vector<int32_t> codes = joystick_codes(j);
            for (size_t n = 0; n < codes.size(); ++n) {
                const bool is_button = n >= 4;
                // Directions need an open joystick; a button also needs an index below the
                // device's count. With four buttons, n = 7 is button 3 and polled, n = 8 is button
                // 4 and left alone.
                const bool polled =
                    c.polled[j] && (!is_button || static_cast<int>(n - 4) < c.polled_buttons);
                EXPECT_EQ(kel_state(codes[n]), polled ? -2 : 0) << kel_key_names[-codes[n]];
                EXPECT_EQ(kel_released(codes[n]), polled ? 0 : 1) << kel_key_names[-codes[n]];
            }
        }
    }
}

// A direction is active strictly beyond its threshold: 8192 is still centred, 8193 is right, and
// the negative side mirrors this. Axis 0 gives left and right, axis 1 gives up and down, with
// positive values for right and down.
TEST_F(FrameState, AxesAgainstThresholds) {
    const struct {
        int joystick, axis;
        Sint16 value;
        int32_t active;  // KEL_UNUSED: none of the four
    } cases[] = {
        {0, 0, 8192, KEL_UNUSED},   {0, 0, 8193, KELJ1_RIGHT},  {0, 0, -8192, KEL_UNUSED},
        {0, 0, -8193, KELJ1_LEFT},  {0, 1, 8193, KELJ1_DOWN},   {0, 1, -8193, KELJ1_UP},
        {1, 0, 32767, KELJ2_RIGHT}, {1, 0, -32768, KELJ2_LEFT}, {1, 1, 32767, KELJ2_DOWN},
        {1, 1, -32768, KELJ2_UP},   {1, 1, 0, KEL_UNUSED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.joystick) + "/" + std::to_string(c.axis) + " at " +
                     std::to_string(c.value));
        fake_sdl::reset();
        attach(2, 0);
        fake_sdl::set_axis(c.joystick, c.axis, c.value);
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(update());
        // All eight directions are checked, so a value that leaks to the opposite side or to the
        // other joystick fails too. For a KEL_UNUSED case no code matches and all must read -1.
        for (int j = 0; j < 2; ++j)
            for (int n = 0; n < 4; ++n) {
                const int32_t code = joystick_codes(j)[n];
                EXPECT_EQ(kel_state(code), code == c.active ? 1 : -1) << kel_key_names[-code];
            }
    }
}

// One step of the axis, from 8192 to 8193, turns a counter of -2 into a press. Left is polled
// throughout and simply goes on to -3.
TEST_F(FrameState, AxisCrossingTheThresholdBetweenUpdates) {
    attach(1, 0);
    fake_sdl::set_axis(0, 0, 8192);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(update(2));
    EXPECT_EQ(kel_state(KELJ1_RIGHT), -2);
    fake_sdl::set_axis(0, 0, 8193);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELJ1_RIGHT), 1);
    EXPECT_EQ(kel_state(KELJ1_LEFT), -3);
    // A threshold set between updates is used by the next one.
    kel_set_threshold_right(0, 9000);
    // The axis still stands at 8193, now short of 9000, so the update sees a release though the
    // stick has not moved.
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELJ1_RIGHT), 0);
}

// Each round holds one button and expects 2 in its slot and -2 in the other 39 button slots.
// Buttons 20 and 31 exist on the device but have no slot, so all 40 read -2.
TEST_F(FrameState, JoystickButtonsByIndex) {
    const struct {
        int joystick, button;
        int32_t code;  // KEL_UNUSED: no button slot of either joystick
    } cases[] = {
        {0, 0, KELJ1_BUTTON0},   {0, 19, KELJ1_BUTTON19}, {1, 0, KELJ2_BUTTON0},
        {1, 19, KELJ2_BUTTON19}, {0, 20, KEL_UNUSED},     {1, 31, KEL_UNUSED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.joystick) + "/" + std::to_string(c.button));
        fake_sdl::reset();
        attach(2, 32);
        fake_sdl::set_button(c.joystick, c.button, true);
        ASSERT_NO_FATAL_FAILURE(start());
        // The direct query takes SDL's button index and so reaches buttons 20 and 31 too. It
        // answers here before any update has run.
        EXPECT_EQ(kel_joystick_button(fake_sdl::handle(c.joystick), c.button), 1);
        ASSERT_NO_FATAL_FAILURE(update(2));
        for (int j = 0; j < 2; ++j)
            for (int n = 4; n < 24; ++n) {
                const int32_t code = joystick_codes(j)[n];
                EXPECT_EQ(kel_state(code), code == c.code ? 2 : -2) << kel_key_names[-code];
            }
        // The two axis codes are not stepped, even while a button past the last slot is held.
        EXPECT_EQ(kel_state(KELJ1_AXIS), 0);
        EXPECT_EQ(kel_state(KELJ2_AXIS), 0);
    }
}

TEST_F(FrameState, MouseButtonsOneToFive) {
    // In the order of SDL's button numbers, so mouse[b] belongs to SDL button b + 1.
    const int32_t mouse[] = {KELM_BUTTONLEFT, KELM_BUTTONMIDDLE, KELM_BUTTONRIGHT,
                             KELM_BUTTONWHEELUP, KELM_BUTTONWHEELDOWN};
    for (int held = 0; held <= 7; ++held) {
        SCOPED_TRACE("SDL mouse button " + std::to_string(held + 1));
        fake_sdl::reset();
        // SDL_BUTTON(n) is the bit 1 << (n - 1), so held = 7 sets the top bit of the eight-bit
        // state.
        fake_sdl::set_mouse_buttons(static_cast<Uint8>(SDL_BUTTON(held + 1)));
        ASSERT_NO_FATAL_FAILURE(start());
        for (int32_t frame = 1; frame <= 3; ++frame) {
            ASSERT_NO_FATAL_FAILURE(update());
            for (int b = 0; b < 5; ++b)
                EXPECT_EQ(kel_state(mouse[b]), b == held ? frame : -frame) << b + 1;
        }
        // Buttons 6 to 8 reach no slot, in particular not the quit slot.
        EXPECT_EQ(kel_state(KELE_QUIT), -3);
        EXPECT_EQ(kel_state(-397), 0);
        EXPECT_EQ(kel_state(-398), 0);
    }
}

TEST_F(FrameState, QuitLeftInTheQueueStaysActive) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELE_QUIT), -1);
    // A key event ahead of the quit shows that the quit is found wherever it stands in the queue.
    ASSERT_TRUE(push(SDL_KEYDOWN));
    ASSERT_TRUE(push(SDL_QUIT));
    for (int32_t frame = 1; frame <= 3; ++frame) {
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_state(KELE_QUIT), frame);
    }
    // The update only peeked: both events are still there, in order.
    SDL_Event event;
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_KEYDOWN);
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_QUIT);
    // The game has taken the quit out of the queue, so this update finds none and counts a
    // release.
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELE_QUIT), 0);
    EXPECT_EQ(kel_released(KELE_QUIT), 1);
}

TEST_F(FrameState, QuitWithoutAnEventQueue) {
    // Without video SDL has no event queue and SDL_PeepEvents fails.
    fake_sdl::set_key(SDLK_a, true);
    ASSERT_NO_FATAL_FAILURE(start(SDL_INIT_JOYSTICK));
    SDL_Event probe;
    // Confirms the premise: the peek really fails in this session. The update must treat that
    // failure as no quit and still poll the keyboard.
    ASSERT_LT(SDL_PeepEvents(&probe, 1, SDL_PEEKEVENT, SDL_QUITMASK), 0);
    ASSERT_NO_FATAL_FAILURE(update(2));
    EXPECT_EQ(kel_state(KELE_QUIT), -2);
    EXPECT_EQ(kel_state(KELK_a), 2);
}

// SDL 1.2 selects events by shifting 1 by the event type, and the shift
// wraps at 32, so an event pushed with type 44 (12 + 32) passes the quit
// mask: the one way a peek for quits can return something else.
TEST_F(FrameState, EventOfAnotherTypeFromTheQuitPeek) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(push(44));
    SDL_Event probe[2];
    // Relies on how this SDL and processor handle a shift beyond 31, so the test asks SDL first
    // and skips itself if type 44 is filtered out.
    if (SDL_PeepEvents(probe, 2, SDL_PEEKEVENT, SDL_QUITMASK) != 1)
        GTEST_SKIP() << "this SDL does not return type 44 for the quit mask";

    // Calls kel_update directly because the fixture's update() fails on output. The stray event is
    // reported and does not count as a quit.
    EXPECT_EQ(printed_by([] { kel_update(); }), "Kelmor: Broken event filter?");
    EXPECT_EQ(kel_state(KELE_QUIT), -1);

    ASSERT_TRUE(push(SDL_QUIT));
    ASSERT_TRUE(push(76));  // 12 + 64
    // Type 44 was only peeked at and is still queued, so the queue holds 44, the quit and 76: two
    // complaints, with the real quit found between them.
    EXPECT_EQ(printed_by([] { kel_update(); }),
              "Kelmor: Broken event filter?Kelmor: Broken event filter?");
    EXPECT_EQ(kel_state(KELE_QUIT), 1);
}

// A user button is held while at least one of its bindings is held, and it has a counter of its
// own. The rows below cover a gap, a full row, each kind of source and entries that match no
// input.
TEST_F(FrameState, UserButtonsFromTheirBindings) {
    attach(1, 20);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(kel_add_binding(0, KELK_a), 0);
    ASSERT_EQ(kel_add_binding(0, KELK_LEFT), 0);
    // Button 1: a gap in the row hides what follows it.
    kel_bindings[1][0] = KELK_a;
    kel_bindings[1][1] = KEL_UNUSED;
    kel_bindings[1][2] = KELK_b;
    // Button 2: a full row whose last entry is the only one held.
    for (int32_t k = 0; k < 7; ++k) ASSERT_EQ(kel_add_binding(2, KELK_0 - k), 0);
    ASSERT_EQ(kel_add_binding(2, KELK_b), 0);
    // Button 3: one binding of every kind of source.
    for (int32_t code : {KELJ1_BUTTON5, KELJ1_UP, KELM_BUTTONWHEELDOWN, KELE_QUIT})
        ASSERT_EQ(kel_add_binding(3, code), 0);
    // Button 4: entries that name no slot count as not held.
    kel_bindings[4][0] = 5;
    kel_bindings[4][1] = -400;
    kel_bindings[4][2] = INT16_MIN;
    // Button 5 keeps no bindings.

    const struct {
        const char *what;
        std::vector<SDLKey> keys;
        // Button 0 counts 1, 2, 3, 4 while a and left hand over to each other: a change of binding
        // is not a new press. Button 1 has no binding to left, so it drops to 0 and is pressed
        // anew with a. In "b only" it stays released, as its b lies behind the gap.
        int32_t button[5];
    } frames[] = {
        {"a", {SDLK_a}, {1, 1, -1, -1, -1}},
        {"a and left", {SDLK_a, SDLK_LEFT}, {2, 2, -2, -2, -2}},
        {"left only", {SDLK_LEFT}, {3, 0, -3, -3, -3}},
        {"a only, swapped between updates", {SDLK_a}, {4, 1, -4, -4, -4}},
        {"b only", {SDLK_b}, {0, 0, 1, -5, -5}},
        {"nothing", {}, {-1, -1, 0, -6, -6}},
    };
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        for (SDLKey key : {SDLK_a, SDLK_b, SDLK_LEFT}) fake_sdl::set_key(key, false);
        for (SDLKey key : f.keys) fake_sdl::set_key(key, true);
        ASSERT_NO_FATAL_FAILURE(update());
        for (int32_t b = 0; b < 5; ++b) EXPECT_EQ(kel_state(b), f.button[b]) << "user button " << b;
        EXPECT_EQ(kel_state(5), kel_state(4)) << "no bindings";
    }

    // Each kind of source makes button 3 pressed in the very update in which
    // the source itself becomes active.
    const struct {
        const char *what;
        void (*press)(bool);
        int32_t code;
    } sources[] = {
        {"joystick button", [](bool on) { fake_sdl::set_button(0, 5, on); }, KELJ1_BUTTON5},
        {"joystick up", [](bool on) { fake_sdl::set_axis(0, 1, on ? -20000 : 0); }, KELJ1_UP},
        {"mouse wheel down", [](bool on) { fake_sdl::set_mouse_buttons(on ? SDL_BUTTON(5) : 0); },
         KELM_BUTTONWHEELDOWN},
        {"quit",
         [](bool on) {
             if (on) push(SDL_QUIT);
         },
         KELE_QUIT},
    };
    // Button 3 has been idle until here. It can read 1 together with its source only if the update
    // steps the user buttons after the inputs they are bound to.
    for (const auto &s : sources) {
        SCOPED_TRACE(s.what);
        s.press(true);
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_state(s.code), 1);
        EXPECT_EQ(kel_pressed(3), 1);
        // A quit lasts as long as its event is queued, so it is released by taking the event out;
        // its press(false) does nothing.
        if (s.code == KELE_QUIT) {
            SDL_Event quit;
            ASSERT_EQ(SDL_PeepEvents(&quit, 1, SDL_GETEVENT, SDL_QUITMASK), 1);
        } else {
            s.press(false);
        }
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_released(3), 1);
    }
}

// The limits hold for every kind of input and every place of it in the step:
// joystick buttons and mouse buttons are stepped in groups, directions one by
// one, with taps of a key or of a joystick button in the update or not.
TEST_F(FrameState, CountersOfEveryKindStopAtTheLimits) {
    // Both joysticks are needed, with all 20 buttons, to reach the first and the last button slot.
    attach(2, 20);
    ASSERT_NO_FATAL_FAILURE(start());
    const struct {
        const char *what;
        void (*hold)(bool);
        int32_t code;
    } inputs[] = {
        {"joystick 1 button 0", [](bool on) { fake_sdl::set_button(0, 0, on); }, KELJ1_BUTTON0},
        {"joystick 1 button 6", [](bool on) { fake_sdl::set_button(0, 6, on); }, KELJ1_BUTTON6},
        {"joystick 2 button 19", [](bool on) { fake_sdl::set_button(1, 19, on); }, KELJ2_BUTTON19},
        {"joystick 2 left", [](bool on) { fake_sdl::set_axis(1, 0, on ? -30000 : 0); }, KELJ2_LEFT},
        {"left mouse button", [](bool on) { fake_sdl::set_mouse_buttons(on ? SDL_BUTTON(1) : 0); },
         KELM_BUTTONLEFT},
        {"right mouse button", [](bool on) { fake_sdl::set_mouse_buttons(on ? SDL_BUTTON(3) : 0); },
         KELM_BUTTONRIGHT},
    };
    const struct {
        const char *what;
        Uint8 type;
    } taps[] = {{"no taps", 0},
                {"a key tapped", SDL_KEYDOWN},
                {"a joystick button tapped", SDL_JOYBUTTONDOWN}};
    for (const auto &t : taps) {
        SCOPED_TRACE(t.what);
        kel_set_catch_taps(t.type != 0 ? 1 : 0);
        for (const auto &in : inputs) {
            SCOPED_TRACE(in.what);
            for (const bool held : {true, false}) {
                SCOPED_TRACE(held ? "held" : "released");
                in.hold(held);
                // Set one step short of the limit, so the first update reaches it and the second
                // must stay there instead of overflowing.
                kel_slot_counters[-in.code] = held ? INT32_MAX - 1 : INT32_MIN + 1;
                for (int frame = 0; frame < 2; ++frame) {
                    SCOPED_TRACE(frame);
                    // Only the press is delivered, so q and button 12 stay down afterwards.
                    // Neither is among the inputs, so the counters checked here move by polling
                    // alone.
                    if (t.type == SDL_KEYDOWN) fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_q));
                    if (t.type == SDL_JOYBUTTONDOWN) {
                        SDL_Event e = plain_event(SDL_JOYBUTTONDOWN);
                        e.jbutton.which = 0;
                        e.jbutton.button = 12;
                        fake_sdl::deliver(e);
                    }
                    ASSERT_NO_FATAL_FAILURE(update());
                    EXPECT_EQ(kel_state(in.code), held ? INT32_MAX : INT32_MIN);
                }
            }
            in.hold(false);
        }
        // The fixture's TearDown ends the session but does not touch this setting, so the test
        // turns it off itself.
        kel_set_catch_taps(0);
    }
}

// Negative codes name slots, while 0 and up name user buttons, so code 0 cannot reach slot 0. Slot
// 0 counts up to 2 in the table while kel_state(0) reads the unbound user button 0 at -2.
TEST_F(FrameState, CodeZeroIsUserButtonZero) {
    // Slot 0 is key symbol 0; it is polled like any key.
    fake_sdl::set_key(static_cast<SDLKey>(0), true);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(update(2));
    EXPECT_EQ(kel_slot_counters[0], 2);
    EXPECT_EQ(kel_state(0), -2);
    EXPECT_EQ(kel_idle(0), 1);
    ASSERT_EQ(kel_add_binding(0, KELK_z), 0);
    fake_sdl::set_key(SDLK_z, true);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(0), 1);
    EXPECT_EQ(kel_pressed(0), 1);
}

// Entries are given in the order up, right, down, left and may mix key codes with user buttons; 6
// stands for d here. The group shows the change in the same update as the key, both when w goes
// down and when it comes up.
TEST_F(FrameState, GroupsReadTheAdvancedCounters) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(kel_add_binding(6, KELK_d), 0);  // RIGHT_BUTTON
    kel_set_group(0, KELK_w, 6, KELK_s, KELK_a);
    fake_sdl::set_key(SDLK_w, true);
    fake_sdl::set_key(SDLK_d, true);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_group_state(0), KEL_DIR_UP | KEL_DIR_RIGHT);
    fake_sdl::set_key(SDLK_w, false);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_group_state(0), KEL_DIR_RIGHT);
}

// A code that names nothing reads 0 and no predicate holds for it: in
// particular it never reads as released or idle.
TEST_F(FrameState, CodesOutsideTheTablesReadAsZero) {
    attach(2, 20);
    // With all keys held, a stray read that lands in a key's counter gives 3 instead of the
    // expected 0.
    for (int key = 0; key < SDLK_LAST; ++key) fake_sdl::set_key(static_cast<SDLKey>(key), true);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(update(3));
    // The storage of user buttons 3 .. 9 stays behind the shrunk table.
    ASSERT_EQ(kel_resize_buttons(3), 0);
    // INT32_MIN has no positive counterpart in 32 bits, so a code must be range-checked before it
    // is negated into a slot. Codes 3 and 9 had counters before the table shrank, and reading
    // those would give -3 and idle.
    for (int32_t code : {-400, -401, -1000, INT32_MIN, 3, 9, 10, 1000, INT32_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(kel_state(code), 0);
        EXPECT_EQ(kel_pressed(code), 0);
        EXPECT_EQ(kel_held(code), 0);
        EXPECT_EQ(kel_released(code), 0);
        EXPECT_EQ(kel_idle(code), 0);
        EXPECT_EQ(kel_repeat(code, 1, 1), 0);
    }
    // The edges of the valid ranges still answer.
    EXPECT_EQ(kel_state(-1), 3);
    EXPECT_EQ(kel_held(-1), 1);
    EXPECT_EQ(kel_state(2), -3);
    EXPECT_EQ(kel_idle(2), 1);
    // KEL_UNUSED, unlike the codes above, reads as a slot that is not polled: its counter stays 0,
    // which counts as released and idle.
    EXPECT_EQ(kel_released(KEL_UNUSED), 1);
    EXPECT_EQ(kel_idle(KEL_UNUSED), 1);
}

// The same limits for keys and for user buttons: a and button 0, bound to it, start one below the
// maximum, while b and the unbound button 1 start one above the minimum.
TEST_F(FrameState, CountersStopAtTheLimits) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(kel_add_binding(0, KELK_a), 0);
    fake_sdl::set_key(SDLK_a, true);
    kel_slot_counters[-KELK_a] = INT32_MAX - 1;
    kel_slot_counters[-KELK_b] = INT32_MIN + 1;
    kel_button_counters[0] = INT32_MAX - 1;
    kel_button_counters[1] = INT32_MIN + 1;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_state(KELK_a), INT32_MAX);
        EXPECT_EQ(kel_state(KELK_b), INT32_MIN);
        EXPECT_EQ(kel_state(0), INT32_MAX);
        EXPECT_EQ(kel_state(1), INT32_MIN);
    }
    fake_sdl::set_key(SDLK_a, false);
    fake_sdl::set_key(SDLK_b, true);
    // A counter at its limit still changes direction at once: a release gives 0 and a press gives
    // 1, whatever the count was.
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELK_a), 0);
    EXPECT_EQ(kel_state(KELK_b), 1);
    EXPECT_EQ(kel_state(0), 0);
}

// A key held for 14 updates, then let go for 2: '1' where kel_repeat fires.
TEST_F(FrameState, RepeatWhileHeld) {
    // It fires at count 1, at 1 + delay, and every interval after that. Delay 3 and interval 2
    // give counts 1, 4, 6, 8 and so on to 14. A delay or interval below 1 acts as 1, so 0, 0 fires
    // in each held update. Delay 14 would next fire at count 15, after the release.
    const struct {
        int32_t delay, interval;
        const char *fires;
    } cases[] = {
        {3, 2, "1001010101010100"},   {5, 3, "1000010010010000"},
        {1, 1, "1111111111111100"},   {0, 0, "1111111111111100"},
        {-7, -1, "1111111111111100"}, {2, 1, "1011111111111100"},
        {13, 4, "1000000000000100"},  {14, 1, "1000000000000000"},
        {4, 100, "1000100000000000"}, {INT32_MAX, INT32_MAX, "1000000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.delay) + ", " + std::to_string(c.interval));
        fake_sdl::reset();
        ASSERT_NO_FATAL_FAILURE(start());
        // Button 0 follows the Return key, so one run checks the repeat of a slot and of a user
        // button against the same string.
        ASSERT_EQ(kel_add_binding(0, KELK_RETURN), 0);
        std::string key, button;
        for (int frame = 0; frame < 16; ++frame) {
            fake_sdl::set_key(SDLK_RETURN, frame < 14);
            ASSERT_NO_FATAL_FAILURE(update());
            key += kel_repeat(KELK_RETURN, c.delay, c.interval) ? '1' : '0';
            button += kel_repeat(0, c.delay, c.interval) ? '1' : '0';
        }
        EXPECT_EQ(key, c.fires);
        EXPECT_EQ(button, c.fires);
    }
}

TEST_F(FrameState, RepeatAtTheCounterLimit) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Set directly, with no update. The repeat must work from the count less one, INT32_MAX - 1,
    // because 1 + delay would overflow for the largest delay.
    kel_slot_counters[-KELK_a] = INT32_MAX;
    EXPECT_EQ(kel_repeat(KELK_a, INT32_MAX - 1, 1), 1);
    EXPECT_EQ(kel_repeat(KELK_a, INT32_MAX, 1), 0);
    // With delay 1, INT32_MAX - 2 updates have passed since the first repeat was due, which is
    // less than one interval.
    EXPECT_EQ(kel_repeat(KELK_a, 1, INT32_MAX), 0);
    // A delay of 0 acts as 1, which leaves INT32_MAX - 2 updates, exactly one interval. Taken
    // literally, 0 would leave one update too many and not fire.
    EXPECT_EQ(kel_repeat(KELK_a, 0, INT32_MAX - 2), 1);
}

}  // namespace
