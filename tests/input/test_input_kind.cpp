// kel_input_kind for every slot, from the slot layout and the names, and at
// the edges of the codes.
#include "kelmor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The kind a slot's name says, built from the names alone: a KELK_ name is a
// key, KELM_ a mouse button or the wheel, KELJ an axis slot, a direction or a
// button.
int32_t kind_by_name(const std::string &name) {
    if (name.rfind("KELK_", 0) == 0) return KEL_INPUT_KEY;
    if (name == "KELM_BUTTONWHEELUP" || name == "KELM_BUTTONWHEELDOWN") return KEL_INPUT_WHEEL;
    if (name.rfind("KELM_", 0) == 0) return KEL_INPUT_MOUSE_BUTTON;
    if (name.rfind("KELJ", 0) == 0 && name.find("_BUTTON") != std::string::npos)
        return KEL_INPUT_JOYSTICK_BUTTON;
    if (name == "KELJ1_AXIS" || name == "KELJ2_AXIS") return KEL_INPUT_NONE;  // no input sets it
    if (name.rfind("KELJ", 0) == 0) return KEL_INPUT_JOYSTICK_DIRECTION;
    if (name == "KELE_QUIT") return KEL_INPUT_QUIT;
    return KEL_INPUT_NONE;  // KEL_UNUSED
}

TEST(InputKind, EverySlotByItsName) {
    kel_init_key_names();
    int counts[7] = {};
    for (int32_t slot = 0; slot < KEL_SLOT_COUNT; ++slot) {
        const int32_t code = -slot;
        const char *name = kel_input_name(code);
        SCOPED_TRACE("slot " + std::to_string(slot) + " " + (name != nullptr ? name : "(no name)"));
        const int32_t expected = name != nullptr ? kind_by_name(name) : KEL_INPUT_NONE;
        const int32_t kind = kel_input_kind(code);
        EXPECT_EQ(kind, expected);
        if (kind >= 0 && kind < 7) ++counts[kind];
    }
    // 231 named keys, 3 buttons and the wheel's 2, 40 joystick buttons, 8
    // directions and the quit request: the 288 names less KEL_UNUSED and the
    // two axis slots.
    EXPECT_EQ(counts[KEL_INPUT_KEY], 231);
    EXPECT_EQ(counts[KEL_INPUT_MOUSE_BUTTON], 3);
    EXPECT_EQ(counts[KEL_INPUT_WHEEL], 2);
    EXPECT_EQ(counts[KEL_INPUT_JOYSTICK_BUTTON], 2 * KEL_JOYSTICK_BUTTONS);
    EXPECT_EQ(counts[KEL_INPUT_JOYSTICK_DIRECTION], 8);
    EXPECT_EQ(counts[KEL_INPUT_QUIT], 1);
}

TEST(InputKind, EdgesAndSingleCodes) {
    const struct {
        int32_t code, kind;
    } cases[] = {
        {0, KEL_INPUT_NONE},  // user button 0, and slot 0 has no input
        {1, KEL_INPUT_NONE},
        {9, KEL_INPUT_NONE},
        {INT32_MAX, KEL_INPUT_NONE},
        {KEL_UNUSED, KEL_INPUT_NONE},
        {-400, KEL_INPUT_NONE},
        {INT32_MIN, KEL_INPUT_NONE},
        {-1, KEL_INPUT_NONE},  // key symbol 1: no such key
        {-7, KEL_INPUT_NONE},
        {KELK_BACKSPACE, KEL_INPUT_KEY},
        {KELK_a, KEL_INPUT_KEY},
        {-128, KEL_INPUT_NONE},  // between DELETE and WORLD_0
        {KELK_UNDO, KEL_INPUT_KEY},
        {-323, KEL_INPUT_NONE},  // SDLK_LAST
        {KELJ1_RIGHT, KEL_INPUT_JOYSTICK_DIRECTION},
        {-333, KEL_INPUT_NONE},
        {KELJ1_UP, KEL_INPUT_JOYSTICK_DIRECTION},
        {KELJ1_AXIS, KEL_INPUT_NONE},
        {KELJ1_BUTTON19, KEL_INPUT_JOYSTICK_BUTTON},
        {KELJ1_BUTTON0, KEL_INPUT_JOYSTICK_BUTTON},
        {-361, KEL_INPUT_NONE},
        {KELJ2_RIGHT, KEL_INPUT_JOYSTICK_DIRECTION},
        {KELJ2_LEFT, KEL_INPUT_JOYSTICK_DIRECTION},
        {KELJ2_AXIS, KEL_INPUT_NONE},
        {KELJ2_BUTTON0, KEL_INPUT_JOYSTICK_BUTTON},
        {KELM_BUTTONLEFT, KEL_INPUT_MOUSE_BUTTON},
        {KELM_BUTTONRIGHT, KEL_INPUT_MOUSE_BUTTON},
        {KELM_BUTTONWHEELUP, KEL_INPUT_WHEEL},
        {KELM_BUTTONWHEELDOWN, KEL_INPUT_WHEEL},
        {KELE_QUIT, KEL_INPUT_QUIT},
        {-397, KEL_INPUT_NONE},
        {-398, KEL_INPUT_NONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_EQ(kel_input_kind(c.code), c.kind);
    }
}

// The answer is the library's own: it needs no name table, and a game that
// renames or clears an entry does not change it.
TEST(InputKind, NotTheNameTable) {
    for (const char *&entry : kel_key_names) entry = nullptr;
    EXPECT_EQ(kel_input_kind(KELK_a), KEL_INPUT_KEY);
    EXPECT_EQ(kel_input_kind(KELJ2_BUTTON19), KEL_INPUT_JOYSTICK_BUTTON);
    kel_key_names[1] = "MY_KEY";
    EXPECT_EQ(kel_input_kind(-1), KEL_INPUT_NONE);
    kel_init_key_names();
}

}  // namespace
