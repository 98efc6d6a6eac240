// The calls a game's own rebinding screen uses, with the device seam deciding
// what keyboard, joysticks and mouse report.
#include "fake_sdl.h"
#include "kel_test_support.h"
#include "kelmor.h"
#include "started_on_fake_joysticks.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the cases that work on kel_bindings and kel_update(). The library keeps its bindings
// and counters in globals, so a table-driven case that needs an untouched state starts the library
// again inside its loop, by restart() or by kel_init() alone where no event is queued.
class Rebinding : public StartedOnFakeJoysticks {
protected:
    // A fresh library and an empty event queue: a quit request that one case
    // left waiting must not reach the next.
    void restart() {
        SDL_Event event;
        // SDL_GETEVENT takes the event off the queue and the call returns how many it took, so the
        // loop ends on 0 (queue empty) or on -1 (error).
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
        }
        // A failed ASSERT only leaves this function, not the test; callers therefore wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(kel_init(), 0);
    }

    // Copies all KEL_MAX_BINDINGS entries, the unused tail included, so that one comparison also
    // catches a stray entry behind the used ones. The copy stays as it was when the row changes
    // later. The button is not checked and must be an existing row.
    std::vector<int16_t> row(int32_t button) const {
        return std::vector<int16_t>(kel_bindings[button], kel_bindings[button] + KEL_MAX_BINDINGS);
    }
};

// What the devices report during one update.
struct Frame {
    // The complete set of keys held; apply() lets go of every key not listed.
    std::vector<SDLKey> keys;
    // Position of axis 0 on the first joystick, the one axis that a frame sets.
    Sint16 axis0_x;
    int joystick_button;  // of joystick 1 (index 1); -1 for none
    // A mask of SDL_BUTTON(n) bits, not a button number: SDL_BUTTON(5) is 1 << 4, that is 16.
    Uint8 mouse;
    // Unlike the other fields this is an event put on SDL's queue, not a state that lasts until
    // the next frame.
    bool quit;
};

// Replaces the key, mouse and second-joystick button state instead of adding to it, so an idle
// frame also releases what the frame before held. It only prepares the devices; the library
// notices at the next kel_update().
void apply(const Frame &f) {
    // Everything goes up before the listed keys go down. Otherwise a key of the previous frame
    // would stay held and would no longer count as new when pressed again.
    for (int key = 0; key < SDLK_LAST; ++key) fake_sdl::set_key(static_cast<SDLKey>(key), false);
    for (SDLKey key : f.keys) fake_sdl::set_key(key, true);
    fake_sdl::set_axis(0, 0, f.axis0_x);
    // At most one of the twenty buttons ends up down; -1 equals no index and so releases them all.
    for (int i = 0; i < 20; ++i) fake_sdl::set_button(1, i, i == f.joystick_button);
    fake_sdl::set_mouse_buttons(f.mouse);
    if (f.quit) {
        SDL_Event event = plain_event(SDL_QUIT);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
}

// Each case plays its frames with one update per frame and asks after the last one. An input
// counts only if that last update made it active: with a held and z new, a has the lower slot (97
// against 122) but was active before, so z is the answer.
TEST_F(Rebinding, FirstPressedIsTheLowestSlotThatBecameActive) {
    // Used as a first frame, it gives the library one update with nothing active, so that the
    // press in the next frame is a change.
    const Frame idle = {{}, 0, -1, 0, false};
    const struct {
        const char *what;
        std::vector<Frame> frames;
        // A code is the negated slot number, so the lowest slot is the code nearest to zero. For z
        // and a together that is a, although z is listed first.
        int32_t expected;
    } cases[] = {
        {"nothing pressed", {idle, idle}, KEL_UNUSED},
        {"a key", {idle, {{SDLK_x}, 0, -1, 0, false}}, KELK_x},
        {"a key on the very first update", {{{SDLK_x}, 0, -1, 0, false}}, KELK_x},
        {"a key held since the update before",
         {{{SDLK_x}, 0, -1, 0, false}, {{SDLK_x}, 0, -1, 0, false}},
         KEL_UNUSED},
        {"a stick pushed right", {idle, {{}, 30000, -1, 0, false}}, KELJ1_RIGHT},
        {"a stick pushed left", {idle, {{}, -30000, -1, 0, false}}, KELJ1_LEFT},
        {"a button of the second joystick", {idle, {{}, 0, 3, 0, false}}, KELJ2_BUTTON3},
        {"the left mouse button", {idle, {{}, 0, -1, SDL_BUTTON(1), false}}, KELM_BUTTONLEFT},
        {"the wheel rolled down", {idle, {{}, 0, -1, SDL_BUTTON(5), false}}, KELM_BUTTONWHEELDOWN},
        {"a key and a joystick button at once",
         {idle, {{SDLK_RETURN}, 0, 0, 0, false}},
         KELK_RETURN},
        {"two keys at once", {idle, {{SDLK_z, SDLK_a}, 0, -1, 0, false}}, KELK_a},
        {"a held key does not hide a new one",
         {{{SDLK_a}, 0, -1, 0, false}, {{SDLK_a, SDLK_z}, 0, -1, 0, false}},
         KELK_z},
        {"a stick held and a mouse button new",
         {{{}, 30000, -1, 0, false}, {{}, 30000, -1, SDL_BUTTON(3), false}},
         KELM_BUTTONRIGHT},
        {"the quit request alone", {idle, {{}, 0, -1, 0, true}}, KEL_UNUSED},
        {"the quit request and a mouse button",
         {idle, {{}, 0, -1, SDL_BUTTON(1), true}},
         KELM_BUTTONLEFT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new start, an input held in the last frame of one case would count as already
        // active in the first frame of the next.
        ASSERT_NO_FATAL_FAILURE(restart());
        for (const Frame &f : c.frames) {
            ASSERT_NO_FATAL_FAILURE(apply(f));
            // One update for each frame, and it must print nothing, not even when a quit request
            // is waiting.
            ASSERT_EQ(printed_by([] { kel_update(); }), "");
        }
        EXPECT_EQ(kel_first_pressed(), c.expected);
        // The call only reads: asking again gives the same answer.
        EXPECT_EQ(kel_first_pressed(), c.expected);
    }
}

// Covers replacing, appending and removing through the one call. A position behind the used
// entries means the first free one: position 6 in a row holding one code stores at index 1.
// KEL_UNUSED as the code removes, and later entries move down: taking position 3 out of a full row
// moves e to h down by one and leaves the eighth unused.
TEST_F(Rebinding, SetBindingEditsTheRowWithoutGaps) {
    const int16_t U = KEL_UNUSED;
    const struct {
        const char *what;
        std::vector<int32_t> before;  // appended with kel_add_binding
        // The position counts from 0, so 7 is the eighth entry.
        int32_t position, code;
        std::vector<int16_t> after;
    } cases[] = {
        {"replace the first", {KELK_a, KELK_b}, 0, KELK_z, {KELK_z, KELK_b, U, U, U, U, U, U}},
        {"replace the last used",
         {KELK_a, KELK_b},
         1,
         KELJ1_UP,
         {KELK_a, KELJ1_UP, U, U, U, U, U, U}},
        {"append at the end",
         {KELK_a, KELK_b},
         2,
         KELM_BUTTONLEFT,
         {KELK_a, KELK_b, KELM_BUTTONLEFT, U, U, U, U, U}},
        {"beyond the end appends",
         {KELK_a},
         6,
         KELJ2_BUTTON19,
         {KELK_a, KELJ2_BUTTON19, U, U, U, U, U, U}},
        {"empty row, position 7", {}, 7, KELK_x, {KELK_x, U, U, U, U, U, U, U}},
        {"full row, replace the eighth",
         {KELK_a, KELK_b, KELK_c, KELK_d, KELK_e, KELK_f, KELK_g, KELK_h},
         7,
         KELK_x,
         {KELK_a, KELK_b, KELK_c, KELK_d, KELK_e, KELK_f, KELK_g, KELK_x}},
        {"the same code twice", {KELK_a}, 1, KELK_a, {KELK_a, KELK_a, U, U, U, U, U, U}},
        {"the quit request and a mouse button",
         {KELE_QUIT},
         1,
         KELM_BUTTONLEFT,
         {KELE_QUIT, KELM_BUTTONLEFT, U, U, U, U, U, U}},
        {"remove the first", {KELK_a, KELK_b, KELK_c}, 0, U, {KELK_b, KELK_c, U, U, U, U, U, U}},
        {"remove from the middle",
         {KELK_a, KELK_b, KELK_c},
         1,
         U,
         {KELK_a, KELK_c, U, U, U, U, U, U}},
        {"remove the last used",
         {KELK_a, KELK_b, KELK_c},
         2,
         U,
         {KELK_a, KELK_b, U, U, U, U, U, U}},
        {"remove the only one", {KELK_a}, 0, U, {U, U, U, U, U, U, U, U}},
        {"remove from a full row",
         {KELK_a, KELK_b, KELK_c, KELK_d, KELK_e, KELK_f, KELK_g, KELK_h},
         3,
         U,
         {KELK_a, KELK_b, KELK_c, KELK_e, KELK_f, KELK_g, KELK_h, U}},
        {"remove the eighth",
         {KELK_a, KELK_b, KELK_c, KELK_d, KELK_e, KELK_f, KELK_g, KELK_h},
         7,
         U,
         {KELK_a, KELK_b, KELK_c, KELK_d, KELK_e, KELK_f, KELK_g, U}},
        {"remove beyond the end", {KELK_a, KELK_b}, 5, U, {KELK_a, KELK_b, U, U, U, U, U, U}},
        {"remove from an empty row", {}, 0, U, {U, U, U, U, U, U, U, U}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties row 4 again, so that the codes in before land at positions 0, 1, 2 and so on.
        ASSERT_EQ(kel_init(), 0);
        for (int32_t code : c.before) ASSERT_EQ(kel_add_binding(4, code), 0);
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_set_binding(4, c.position, c.code); }), "");
        EXPECT_EQ(result, 0);
        // The whole row is compared, so a gap, a leftover duplicate or a lost entry fails the
        // case.
        EXPECT_EQ(row(4), c.after);
        // The neighbours are left alone and the table does not grow.
        EXPECT_EQ(row(3), std::vector<int16_t>(KEL_MAX_BINDINGS, U));
        EXPECT_EQ(row(5), std::vector<int16_t>(KEL_MAX_BINDINGS, U));
        // A fresh start gives 10 user buttons, and editing button 4 must keep that number.
        EXPECT_EQ(kel_button_count, 10);
    }
}

// Every refusal returns -1, prints one message and leaves the row as it was. The position is
// checked even for a removal, where a position from 2 to 7 would simply do nothing in this row of
// two entries.
TEST_F(Rebinding, SetBindingRefusesWhatIsOutOfRange) {
    const struct {
        int32_t button, position, code;
        // Compared with the entire output, so a second message from a later check would fail the
        // case as well.
        const char *message;
    } cases[] = {
        {-1, 0, KELK_a, "Kelmor: illegal user button -1\n"},
        {10, 0, KELK_a, "Kelmor: illegal user button 10\n"},
        {INT32_MIN, 0, KELK_a, "Kelmor: illegal user button -2147483648\n"},
        {INT32_MAX, 0, KELK_a, "Kelmor: illegal user button 2147483647\n"},
        {2, -1, KELK_a, "Kelmor: illegal binding position -1\n"},
        {2, 8, KELK_a, "Kelmor: illegal binding position 8\n"},
        {2, INT32_MAX, KEL_UNUSED, "Kelmor: illegal binding position 2147483647\n"},
        {2, 0, 0, "Kelmor: illegal binding code 0\n"},
        {2, 0, 1, "Kelmor: illegal binding code 1\n"},
        {2, 1, -400, "Kelmor: illegal binding code -400\n"},
        {2, 1, INT32_MIN, "Kelmor: illegal binding code -2147483648\n"},
        {2, 1, INT32_MAX, "Kelmor: illegal binding code 2147483647\n"},
        // Slots without a name: the file could not hold them.
        {2, 0, -1, "Kelmor: input code -1 has no name\n"},
        {2, 2, -398, "Kelmor: input code -398 has no name\n"},
        {2, 1, -298, "Kelmor: input code -298 has no name\n"},
        // The button is checked first, then the position, then the code.
        {-1, 8, 0, "Kelmor: illegal user button -1\n"},
        {2, 8, 0, "Kelmor: illegal binding position 8\n"},
    };
    // Two entries make a wrong write visible at each position tried: at 0 or 1 it would replace a
    // code, at 2 it would append one.
    ASSERT_EQ(kel_add_binding(2, KELK_a), 0);
    ASSERT_EQ(kel_add_binding(2, KELJ1_BUTTON0), 0);
    // Taken once for all cases; the loop needs no new start because no case may change the row.
    const std::vector<int16_t> before = row(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_set_binding(c.button, c.position, c.code); }),
                  c.message);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(row(2), before);
        // Button 10 is one past the last, and asking for it must not make the table grow.
        EXPECT_EQ(kel_button_count, 10);
    }
}

// The road of a game's rebinding screen: wait for the first input pressed,
// bind it, and the user button answers to it from the next update on.
TEST_F(Rebinding, CapturedInputDrivesTheUserButton) {
    const struct {
        const char *what;
        Frame press;
        int32_t code;
    } cases[] = {
        {"a key", {{SDLK_SPACE}, 0, -1, 0, false}, KELK_SPACE},
        {"a stick direction", {{}, -30000, -1, 0, false}, KELJ1_LEFT},
        {"a joystick button", {{}, 0, 19, 0, false}, KELJ2_BUTTON19},
        {"a mouse button", {{}, 0, -1, SDL_BUTTON(2), false}, KELM_BUTTONMIDDLE},
    };
    const Frame idle = {{}, 0, -1, 0, false};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        // An entry to replace: binding at position 0 of an empty row would append, and the z check
        // at the end would prove nothing.
        ASSERT_EQ(kel_add_binding(0, KELK_z), 0);
        // Releases the z key that the previous case left down, so that the update below starts
        // from nothing pressed.
        ASSERT_NO_FATAL_FAILURE(apply(idle));
        kel_update();
        ASSERT_EQ(kel_first_pressed(), KEL_UNUSED);
        ASSERT_NO_FATAL_FAILURE(apply(c.press));
        kel_update();
        const int32_t code = kel_first_pressed();
        ASSERT_EQ(code, c.code);
        ASSERT_EQ(kel_set_binding(0, 0, code), 0);
        // The name table is indexed by the negated code: KELJ2_BUTTON19 is -371, so its name is
        // entry 371.
        EXPECT_STREQ(kel_input_name(kel_bindings[0][0]), kel_key_names[-c.code]);
        // The input is still held, but the update that captured it ran with z bound. Only this
        // further update lets the user button see its new binding.
        kel_update();
        EXPECT_EQ(kel_state(0), 1);
        ASSERT_NO_FATAL_FAILURE(apply(idle));
        kel_update();
        // The first update after letting go reports the release.
        EXPECT_EQ(kel_released(0), 1);
        // The replaced z key no longer holds it.
        ASSERT_NO_FATAL_FAILURE(apply({{SDLK_z}, 0, -1, 0, false}));
        kel_update();
        // The user button still reads as up with z down, so the old binding was replaced and not
        // kept beside the new one.
        EXPECT_EQ(kel_state(0), -1);
    }
}

// Checks both directions: a code with a name must come back unchanged through kel_code_by_name(),
// and any other listed code must give a null pointer, including values far outside the table such
// as INT32_MIN, which has no positive counterpart.
TEST(InputName, NamesCodesAndRefusesTheRest) {
    // The only set-up here; this case runs neither SDL_Init() nor kel_init().
    kel_init_key_names();
    const struct {
        int32_t code;
        const char *name;  // nullptr: no name
    } cases[] = {
        {KELK_BACKSPACE, "KELK_BACKSPACE"},
        {KELK_a, "KELK_a"},
        {KELK_UNDO, "KELK_UNDO"},
        {KELJ1_UP, "KELJ1_UP"},
        {KELJ1_AXIS, "KELJ1_AXIS"},
        {KELJ1_BUTTON19, "KELJ1_BUTTON19"},
        {KELJ2_BUTTON0, "KELJ2_BUTTON0"},
        {KELM_BUTTONWHEELDOWN, "KELM_BUTTONWHEELDOWN"},
        {KELE_QUIT, "KELE_QUIT"},
        {KEL_UNUSED, "KEL_UNUSED"},
        {-1, nullptr},    // no key symbol 1
        {-323, nullptr},  // past the last key
        {-333, nullptr},  // between the joystick directions
        {-397, nullptr},
        {0, nullptr},  // user button 0, and slot 0 has no name
        {1, nullptr},
        {-400, nullptr},
        {INT32_MIN, nullptr},
        {INT32_MAX, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.code));
        const char *name = kel_input_name(c.code);
        // EXPECT_STREQ accepts null pointers and treats them as equal only when both are null, so
        // the nullptr rows need no case of their own.
        EXPECT_STREQ(name, c.name);
        // EXPECT_STREQ does not stop the test, so the pointer is checked before it is used for the
        // lookup back.
        if (name != nullptr) {
            EXPECT_EQ(kel_code_by_name(name), c.code);
        }
    }
}

}  // namespace
