// Binding capture and joystick calibration.
#include "tool_fixture.h"

#include <string>
#include <vector>

namespace {

// Feeds made-up SDL events to the config tool's two capture modes and checks the library's tables
// afterwards. Calibration tests pass raw events to calibrate_joystick and read the thresholds;
// binding tests pass codes to capture_binding, some through kel_translate_event first, and read
// kel_bindings or the printed conflicts. In both, the cursor row picks the joystick or user
// button, and menu.capture is set to 1 before the input and drops to 0 when the capture ends. The
// library and menu state is global, so looped cases set up again what they depend on.
struct Thresholds {
    int32_t left, down, up, right;
    bool operator==(const Thresholds &o) const {
        return left == o.left && down == o.down && up == o.up && right == o.right;
    }
};

// Lets a failed EXPECT_EQ print the four thresholds by name instead of as raw bytes.
std::ostream &operator<<(std::ostream &out, const Thresholds &t) {
    return out << "L" << t.left << " D" << t.down << " U" << t.up << " R" << t.right;
}

// The second index is the axis: 0 holds left and right, 1 holds up and down. Left and up are the
// negative sides, yet their thresholds are stored as positive sizes.
Thresholds thresholds_of(int j) {
    return {kel_neg_threshold[j][0], kel_pos_threshold[j][1], kel_neg_threshold[j][1],
            kel_pos_threshold[j][0]};
}

class Calibration : public ToolTest {
protected:
    // One bound user button and two joysticks: "Threshold1" is row 3 and
    // "Threshold2" row 4.
    void start_calibration(int joystick) {
        setup_menu({0}, 2);
        menu.cursor_row = 3 + joystick;
        menu.capture = 1;
    }
    void feed(const SDL_Event &event) { calibrate_joystick(&event); }
};

TEST_F(Calibration, ThresholdsFromTheExtremesSeen) {
    const SDL_Event end = key_event(SDL_KEYDOWN, SDLK_RETURN);
    const struct {
        const char *what;
        int32_t start;  // every threshold of joystick 0 before calibration
        std::vector<SDL_Event> motion;
        // Half the farthest value seen on each side, truncated: 32767 gives 16383, -32768 gives
        // 16384, and -3278, just past the dead zone, gives 1639.
        Thresholds expected;
    } cases[] = {
        // A side not pushed beyond the dead zone keeps the threshold it had.
        {"no motion", 8192, {}, {8192, 8192, 8192, 8192}},
        {"no motion keeps other thresholds", 3000, {}, {3000, 3000, 3000, 3000}},
        {"full travel",
         8192,
         {joy_axis_event(0, 0, 32767), joy_axis_event(0, 0, -32768), joy_axis_event(0, 1, 32767),
          joy_axis_event(0, 1, -32768)},
         {16384, 16383, 16384, 16383}},
        {"right only", 8192, {joy_axis_event(0, 0, 32767)}, {8192, 8192, 8192, 16383}},
        {"halves truncated", 8192, {joy_axis_event(0, 0, 9999)}, {8192, 8192, 8192, 4999}},
        {"pushed part way both ways",
         8192,
         {joy_axis_event(0, 0, -14000), joy_axis_event(0, 0, 18000)},
         {7000, 8192, 8192, 9000}},
        // The dead zone: 3277 from rest is still resting, 3278 is a push.
        {"the dead zone's edge",
         8192,
         {joy_axis_event(0, 0, 3277), joy_axis_event(0, 0, -3278)},
         {1639, 8192, 8192, 8192}},
        // Player 2's pad: up jittered to -300 and back, nothing else moved.
        {"a lone jittered side",
         4200,
         {joy_axis_event(0, 1, -300), joy_axis_event(0, 1, 0)},
         {4200, 4200, 4200, 4200}},
        // RIGHT, jittered to 100 beside a full push to the left, keeps
        // what it was when calibration began.
        {"jitter on the other side",
         5000,
         {joy_axis_event(0, 0, 100), joy_axis_event(0, 0, -32768)},
         {16384, 5000, 5000, 5000}},
        {"up only", 8192, {joy_axis_event(0, 1, -20000)}, {8192, 8192, 10000, 8192}},
        {"other joystick and axis 2",
         8192,
         {joy_axis_event(1, 0, 32767), joy_axis_event(0, 2, 32767)},
         {8192, 8192, 8192, 8192}},
        {"down then partly back",
         8192,
         {joy_axis_event(0, 1, 20000), joy_axis_event(0, 1, 5000)},
         {8192, 10000, 8192, 8192}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        // Extremes outlast a single calibration, so they are cleared here; otherwise the full
        // travel of one case would decide the thresholds of the next.
        reset_calibration();
        // Starting values other than 8192 tell a side that kept its threshold from one that was
        // put back to 8192.
        for (int32_t d : {KEL_DIR_UP, KEL_DIR_DOWN, KEL_DIR_LEFT, KEL_DIR_RIGHT})
            kel_set_threshold(0, c.start, d);
        start_calibration(0);
        // What the status line shows as calibration begins: the thresholds as they are.
        begin_calibration(0);
        char status[256];
        std::snprintf(status, sizeof status, "LEFT: %d, DOWN: %d, UP: %d, RIGHT: %d", c.start,
                      c.start, c.start, c.start);
        EXPECT_STREQ(menu.status, status);
        for (const SDL_Event &event : c.motion) {
            feed(event);
            EXPECT_EQ(menu.capture, 1);
            // Thresholds must stay above zero while the capture is still running, even after
            // motion on one side only.
            EXPECT_GT(kel_pos_threshold[0][0], 0);
            EXPECT_GT(kel_neg_threshold[0][0], 0);
        }
        feed(end);
        EXPECT_EQ(menu.capture, 0);
        EXPECT_EQ(thresholds_of(0), c.expected);
        // Joystick 1 must stay as it was, even in the case that moves its axis while joystick 0 is
        // being calibrated.
        EXPECT_EQ(thresholds_of(1), (Thresholds{8192, 8192, 8192, 8192}));
        std::snprintf(status, sizeof status, "LEFT: %d, DOWN: %d, UP: %d, RIGHT: %d",
                      c.expected.left, c.expected.down, c.expected.up, c.expected.right);
        EXPECT_STREQ(menu.status, status);
    }
}

TEST_F(Calibration, OnlyTheActivationInputsEndIt) {
    const struct {
        int joystick;
        SDL_Event event;
        bool ends;
    } cases[] = {
        {0, key_event(SDL_KEYDOWN, SDLK_z), true},
        {0, key_event(SDL_KEYDOWN, SDLK_SPACE), true},
        {0, key_event(SDL_KEYDOWN, SDLK_RETURN), true},
        {1, joy_button_event(SDL_JOYBUTTONDOWN, 0, 0), true},
        // The second joystick's own button 0.
        {1, joy_button_event(SDL_JOYBUTTONDOWN, 1, 0), false},
        {0, key_event(SDL_KEYUP, SDLK_RETURN), false},
        {0, key_event(SDL_KEYDOWN, SDLK_ESCAPE), false},
        {0, key_event(SDL_KEYDOWN, SDLK_q), false},
    };
    for (const auto &c : cases) {
        // Sets capture back to 1, so a case that ended the calibration does not affect the next
        // one.
        start_calibration(c.joystick);
        feed(c.event);
        // The event type is a Uint8, which a stream would print as a character, hence the int.
        EXPECT_EQ(menu.capture, c.ends ? 0 : 1)
            << "joystick " << c.joystick << " event type " << int(c.event.type);
    }
}

// There is no reset_calibration between the rounds, so the extremes of joystick 1 carry over from
// one to the next.
TEST_F(Calibration, ASecondCalibrationGoesOnFromTheFirst) {
    start_calibration(1);
    feed(joy_axis_event(1, 0, 30000));
    feed(joy_axis_event(1, 0, -30000));
    feed(key_event(SDL_KEYDOWN, SDLK_RETURN));
    const Thresholds first = thresholds_of(1);
    EXPECT_EQ(first, (Thresholds{15000, 8192, 8192, 15000}));

    start_calibration(1);
    // On its own 10000 would give 5000, but 30000 from the first round is still the extreme, so
    // both sides stay at 15000.
    feed(joy_axis_event(1, 0, 10000));
    feed(joy_axis_event(1, 0, -10000));
    feed(key_event(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_EQ(thresholds_of(1), first);

    // The vertical axis, never pushed in either, still keeps what it had.
    kel_set_threshold(1, 4000, KEL_DIR_UP);
    start_calibration(1);
    // Down gets 12000 / 2 = 6000. Up has seen no motion in any round, so it keeps the 4000 just
    // set, while left and right still give 15000 from the first round.
    feed(joy_axis_event(1, 1, 12000));
    feed(key_event(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_EQ(thresholds_of(1), (Thresholds{15000, 6000, 4000, 15000}));
}

class BindingCapture : public ToolTest {};

TEST_F(BindingCapture, TakesTheFirstInputWithACode) {
    const struct {
        const char *what;
        // Column 1 stands for slot 0 of the button's bindings and column 2 for slot 1; column 0
        // holds the button's name.
        int column;
        SDL_Event event;
        // The slot not under the cursor must keep its old binding, KELK_a in slot 0 or KELK_b in
        // slot 1.
        std::vector<int16_t> first_two;
    } cases[] = {
        {"key x in column 1", 1, key_event(SDL_KEYDOWN, SDLK_x), {KELK_x, KELK_b}},
        {"escape in column 1", 1, key_event(SDL_KEYDOWN, SDLK_ESCAPE), {KELK_ESCAPE, KELK_b}},
        {"return in column 2", 2, key_event(SDL_KEYDOWN, SDLK_RETURN), {KELK_a, KELK_RETURN}},
        {"stick beyond threshold", 2, joy_axis_event(0, 0, -20000), {KELK_a, KELJ1_LEFT}},
        {"second joystick button 3",
         1,
         joy_button_event(SDL_JOYBUTTONDOWN, 1, 3),
         {KELJ2_BUTTON3, KELK_b}},
        {"left mouse button",
         1,
         mouse_button_event(SDL_MOUSEBUTTONDOWN, 1),
         {KELM_BUTTONLEFT, KELK_b}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        ASSERT_EQ(kel_add_binding(3, KELK_a), 0);
        ASSERT_EQ(kel_add_binding(3, KELK_b), 0);
        setup_menu({}, 0);
        menu.cursor_row = 2;  // user button 3, the only one shown
        menu.cursor_column = c.column;
        menu.capture = 1;

        // None of these may end the capture: a key release, an unknown key, a stick barely off
        // centre, mouse motion and a nameless key. The tool has to go on waiting until the real
        // input below.
        for (const SDL_Event &ignored :
             {key_event(SDL_KEYUP, SDLK_RETURN), key_event(SDL_KEYDOWN, SDLK_UNKNOWN),
              joy_axis_event(0, 0, 100), plain_event(SDL_MOUSEMOTION),
              // a key symbol whose slot has no name: no file could hold it
              key_event(SDL_KEYDOWN, static_cast<SDLKey>(298))}) {
            capture_binding(kel_translate_event(&ignored));
            EXPECT_EQ(menu.capture, 1);
        }
        capture_binding(kel_translate_event(&c.event));
        EXPECT_EQ(menu.capture, 0);
        EXPECT_EQ(std::vector<int16_t>(kel_bindings[3], kel_bindings[3] + 2), c.first_two);
        // The capture replaces a binding here, so a third one must not appear.
        EXPECT_EQ(kel_bindings[3][2], KEL_UNUSED);
    }
}

TEST_F(BindingCapture, ColumnTwoOfAOneBindingButtonAddsTheSecond) {
    setup_menu({0, 4}, 0);
    menu.cursor_row = 3;  // user button 4
    menu.cursor_column = 2;
    menu.capture = 1;
    capture_binding(KELK_a);  // the same code as user button 0's binding
    // The existing binding of button 4 stays in slot 0 and the new one follows it. Sharing KELK_a
    // with button 0 is allowed and leaves that button's binding alone.
    EXPECT_EQ(kel_bindings[4][0], KELK_a - 4);
    EXPECT_EQ(kel_bindings[4][1], KELK_a);
    EXPECT_EQ(kel_bindings[0][0], KELK_a);
}

TEST_F(BindingCapture, ASecondBindingOfAnUnboundButtonBecomesItsFirst) {
    NameLists names;
    names.buttons = {"THROW", "GRAB"};
    names.buttons_given = true;
    names.refresh();
    menu_setup(nullptr, "unused.conf", 0, &names);
    menu.cursor_row = 3;  // GRAB, bound to nothing
    menu.cursor_column = 2;
    menu.capture = 1;
    capture_binding(KELK_g);
    // Although the cursor is in column 2, the code lands in slot 0, so that no unused slot comes
    // before a used one.
    EXPECT_EQ(kel_bindings[1][0], KELK_g);
    EXPECT_EQ(kel_bindings[1][1], KEL_UNUSED);
}

// The console names every other listed user button that a captured input is
// also on; the same input twice on one button is no conflict.
TEST_F(BindingCapture, SaysWhichOtherButtonsTheInputIsOn) {
    const struct {
        const char *what;
        int column;
        int32_t code;
        const char *printed;
    } cases[] = {
        {"on two other buttons", 1, KELK_x,
         "KELK_x is also bound to B_BUTTON\nKELK_x is also bound to E_BUTTON\n"},
        {"on the same button only", 2, KELK_c, ""},
        {"on a button that has no row", 1, KELK_v, "KELK_v is also bound to D_BUTTON\n"},
        {"on no other button", 1, KELK_q, ""},
    };
    // KELK_x is the second binding of button 1 and the first of button 4, so both slots are
    // searched and the names come in button order. KELK_c in column 2 only repeats what button 0
    // already has in column 1, so nothing is printed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        ASSERT_EQ(kel_add_binding(0, KELK_c), 0);
        ASSERT_EQ(kel_add_binding(1, KELK_z), 0);
        ASSERT_EQ(kel_add_binding(1, KELK_x), 0);
        ASSERT_EQ(kel_add_binding(4, KELK_x), 0);
        menu_setup(nullptr, "unused.conf", 0);
        kel_bindings[3][0] = static_cast<int16_t>(KELK_v);  // no row: menu set up before
        menu.cursor_row = 2;                                // A_BUTTON
        menu.cursor_column = c.column;
        menu.capture = 1;
        EXPECT_EQ(printed_by([&] { capture_binding(c.code); }), c.printed);
    }
}

// Under a game's contexts only the buttons read in one context with the
// captured one are named: a button in no context is read in all of them.
TEST_F(BindingCapture, NamesOtherButtonsOfItsContextsOnly) {
    NameLists names;
    names.buttons = {"MENU_OK", "P1_FIRE", "P2_FIRE", "PAUSE", "BACK"};
    names.buttons_given = true;
    // PAUSE is left out of the contexts on purpose, and BACK is in both; the cases below rely on
    // these two.
    names.contexts = {{"menu", "MENU_OK", ""},
                      {"play", "P1_FIRE", ""},
                      {"play", "P2_FIRE", ""},
                      {"menu", "BACK", ""},
                      {"play", "BACK", ""}};
    names.refresh();
    const struct {
        const char *what;
        int row;  // 2 MENU_OK ... 6 BACK
        int32_t code;
        const char *printed;
    } cases[] = {
        {"within play, not across to the menu", 3, KELK_RETURN,
         "KELK_RETURN is also bound to P2_FIRE\n"},
        {"across contexts only", 2, KELK_x, ""},
        {"a button in no context", 2, KELK_ESCAPE, "KELK_ESCAPE is also bound to PAUSE\n"},
        {"a button in both contexts", 6, KELK_RETURN,
         "KELK_RETURN is also bound to MENU_OK\nKELK_RETURN is also bound to P2_FIRE\n"},
    };
    // MENU_OK and P2_FIRE both hold KELK_RETURN. Capturing it on P1_FIRE names only P2_FIRE, which
    // shares the play context, while BACK is in both contexts and so names both buttons. KELK_x on
    // MENU_OK prints nothing, because its other holder, P1_FIRE, is read only in play.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        // The rows come from the given names, so the menu can be set up before any binding exists.
        menu_setup(nullptr, "unused.conf", 0, &names);
        ASSERT_EQ(kel_add_binding(0, KELK_RETURN), 0);
        ASSERT_EQ(kel_add_binding(1, KELK_x), 0);
        ASSERT_EQ(kel_add_binding(2, KELK_RETURN), 0);
        ASSERT_EQ(kel_add_binding(3, KELK_ESCAPE), 0);
        menu.cursor_row = c.row;
        menu.cursor_column = 1;
        menu.capture = 1;
        EXPECT_EQ(printed_by([&] { capture_binding(c.code); }), c.printed);
    }
}

}  // namespace
