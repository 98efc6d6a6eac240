// The key-name table and name lookup.
#include "kelmor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The code is the slot's index negated: code -97 belongs to kel_key_names[97], so the cases turn
// the sign back before indexing.
struct NamedInput {
    std::string name;
    int32_t code;
};

// Every name the library must know, with its code, built independently of
// the library: keyboard codes from SDL's own key symbols, the rest from the
// slot layout (direction = axis slot minus its bit, button n = 360 + 30j - n,
// mouse button b = 390 + b).
std::vector<NamedInput> expected_names() {
    // K quotes its argument for the name and pastes it onto SDLK_ for the code: K(a) gives
    // "KELK_a" and -SDLK_a, which is -97.
    std::vector<NamedInput> names = {
// clang-format off
#define K(name) {"KELK_" #name, -SDLK_##name}
        K(BACKSPACE), K(TAB), K(CLEAR), K(RETURN), K(PAUSE), K(ESCAPE), K(SPACE), K(EXCLAIM),
        K(QUOTEDBL), K(HASH), K(DOLLAR), K(AMPERSAND), K(QUOTE), K(LEFTPAREN), K(RIGHTPAREN),
        K(ASTERISK), K(PLUS), K(COMMA), K(MINUS), K(PERIOD), K(SLASH), K(0), K(1), K(2), K(3), K(4),
        K(5), K(6), K(7), K(8), K(9), K(COLON), K(SEMICOLON), K(LESS), K(EQUALS), K(GREATER),
        K(QUESTION), K(AT), K(LEFTBRACKET), K(BACKSLASH), K(RIGHTBRACKET), K(CARET), K(UNDERSCORE),
        K(BACKQUOTE), K(a), K(b), K(c), K(d), K(e), K(f), K(g), K(h), K(i), K(j), K(k), K(l), K(m),
        K(n), K(o), K(p), K(q), K(r), K(s), K(t), K(u), K(v), K(w), K(x), K(y), K(z), K(DELETE),
        K(WORLD_0), K(WORLD_1), K(WORLD_2), K(WORLD_3), K(WORLD_4), K(WORLD_5), K(WORLD_6),
        K(WORLD_7), K(WORLD_8), K(WORLD_9), K(WORLD_10), K(WORLD_11), K(WORLD_12), K(WORLD_13),
        K(WORLD_14), K(WORLD_15), K(WORLD_16), K(WORLD_17), K(WORLD_18), K(WORLD_19), K(WORLD_20),
        K(WORLD_21), K(WORLD_22), K(WORLD_23), K(WORLD_24), K(WORLD_25), K(WORLD_26), K(WORLD_27),
        K(WORLD_28), K(WORLD_29), K(WORLD_30), K(WORLD_31), K(WORLD_32), K(WORLD_33), K(WORLD_34),
        K(WORLD_35), K(WORLD_36), K(WORLD_37), K(WORLD_38), K(WORLD_39), K(WORLD_40), K(WORLD_41),
        K(WORLD_42), K(WORLD_43), K(WORLD_44), K(WORLD_45), K(WORLD_46), K(WORLD_47), K(WORLD_48),
        K(WORLD_49), K(WORLD_50), K(WORLD_51), K(WORLD_52), K(WORLD_53), K(WORLD_54), K(WORLD_55),
        K(WORLD_56), K(WORLD_57), K(WORLD_58), K(WORLD_59), K(WORLD_60), K(WORLD_61), K(WORLD_62),
        K(WORLD_63), K(WORLD_64), K(WORLD_65), K(WORLD_66), K(WORLD_67), K(WORLD_68), K(WORLD_69),
        K(WORLD_70), K(WORLD_71), K(WORLD_72), K(WORLD_73), K(WORLD_74), K(WORLD_75), K(WORLD_76),
        K(WORLD_77), K(WORLD_78), K(WORLD_79), K(WORLD_80), K(WORLD_81), K(WORLD_82), K(WORLD_83),
        K(WORLD_84), K(WORLD_85), K(WORLD_86), K(WORLD_87), K(WORLD_88), K(WORLD_89), K(WORLD_90),
        K(WORLD_91), K(WORLD_92), K(WORLD_93), K(WORLD_94), K(WORLD_95), K(KP0), K(KP1), K(KP2),
        K(KP3), K(KP4), K(KP5), K(KP6), K(KP7), K(KP8), K(KP9), K(KP_PERIOD), K(KP_DIVIDE),
        K(KP_MULTIPLY), K(KP_MINUS), K(KP_PLUS), K(KP_ENTER), K(KP_EQUALS), K(UP), K(DOWN),
        K(RIGHT), K(LEFT), K(INSERT), K(HOME), K(END), K(PAGEUP), K(PAGEDOWN), K(F1), K(F2), K(F3),
        K(F4), K(F5), K(F6), K(F7), K(F8), K(F9), K(F10), K(F11), K(F12), K(F13), K(F14), K(F15),
        K(NUMLOCK), K(CAPSLOCK), K(SCROLLOCK), K(RSHIFT), K(LSHIFT), K(RCTRL), K(LCTRL), K(RALT),
        K(LALT), K(RMETA), K(LMETA), K(LSUPER), K(RSUPER), K(MODE), K(COMPOSE), K(HELP), K(PRINT),
        K(SYSREQ), K(BREAK), K(MENU), K(POWER), K(EURO), K(UNDO),
#undef K
        // clang-format on
    };
    for (int j = 0; j < 2; ++j) {
        const std::string prefix = "KELJ" + std::to_string(j + 1) + "_";
        // 340 for joystick 1, 370 for joystick 2. With bits 1, 2, 4 and 8, joystick 1 has UP at
        // 339, DOWN at 338, LEFT at 336 and RIGHT at 332; joystick 2's are 30 higher.
        const int axis = 340 + 30 * j;
        names.push_back({prefix + "AXIS", -axis});
        names.push_back({prefix + "UP", -(axis - 1)});
        names.push_back({prefix + "DOWN", -(axis - 2)});
        names.push_back({prefix + "LEFT", -(axis - 4)});
        names.push_back({prefix + "RIGHT", -(axis - 8)});
        // Slots fall as button numbers rise: joystick 1's button 0 is slot 360 and button 19 is
        // 341, just above the axis slot.
        for (int n = 0; n < 20; ++n)
            names.push_back({prefix + "BUTTON" + std::to_string(n), -(360 + 30 * j - n)});
    }
    const char *mouse[] = {"LEFT", "MIDDLE", "RIGHT", "WHEELUP", "WHEELDOWN"};
    // b counts from 1 and mouse[] from 0; LEFT gets slot 391 and WHEELDOWN 395.
    for (int b = 1; b <= 5; ++b)
        names.push_back({std::string("KELM_BUTTON") + mouse[b - 1], -(390 + b)});
    names.push_back({"KELE_QUIT", -396});
    names.push_back({"KEL_UNUSED", -399});
    return names;
}

class KeyNames : public testing::Test {
protected:
    // The table is global, so a fresh fill keeps a case from depending on what ran before it.
    void SetUp() override { kel_init_key_names(); }
};

TEST_F(KeyNames, EveryNameHasItsSlotAndCode) {
    const std::vector<NamedInput> names = expected_names();
    // 231 keys, 25 names for each of two joysticks, 5 mouse names and 2 others make 288. An entry
    // dropped from the expected list would otherwise just go untested.
    ASSERT_EQ(names.size(), 288u);
    for (const NamedInput &input : names) {
        SCOPED_TRACE(input.name);
        // Ends the case on an unnamed slot, as the next line compares with a std::string, which
        // must not be given a null pointer.
        ASSERT_NE(kel_key_names[-input.code], nullptr);
        EXPECT_EQ(kel_key_names[-input.code], input.name);
        EXPECT_EQ(kel_code_by_name(input.name.c_str()), input.code);
    }
}

// With the case above, which finds 288 expected names in their slots, a count of 288 distinct
// names here shows that no further slot has one.
TEST_F(KeyNames, ExactlyTheListedSlotsAreNamedAndNamesAreUnique) {
    std::set<std::string> seen;
    for (int slot = 0; slot < KEL_SLOT_COUNT; ++slot)
        if (kel_key_names[slot] != nullptr) {
            EXPECT_TRUE(seen.insert(kel_key_names[slot]).second) << slot;
        }
    EXPECT_EQ(seen.size(), 288u);

    // Gaps in the layout: 337 = 340 - (1 + 2) and 361 = 370 - (1 + 8) take off two direction bits
    // at once, 323 follows the last key, and 397 and 398 lie between KELE_QUIT and KEL_UNUSED.
    for (int slot : {0, 1, 7, 10, 11, 323, 331, 333, 334, 335, 337, 361, 363, 367, 397, 398})
        EXPECT_EQ(kel_key_names[slot], nullptr) << slot;
    EXPECT_STREQ(kel_key_names[8], "KELK_BACKSPACE");
    EXPECT_STREQ(kel_key_names[322], "KELK_UNDO");
}

// expected_names() takes its codes from SDL and plain numbers, so the cases built on it would miss
// a wrong constant in the header; this one samples those constants.
TEST_F(KeyNames, ConstantsInTheHeaderMatchTheTable) {
    const struct {
        int32_t constant;
        const char *name;
    } cases[] = {
        {KELK_a, "KELK_a"},
        {KELK_KP_ENTER, "KELK_KP_ENTER"},
        {KELK_SCROLLOCK, "KELK_SCROLLOCK"},
        {KELK_WORLD_95, "KELK_WORLD_95"},
        {KELJ1_UP, "KELJ1_UP"},
        {KELJ2_RIGHT, "KELJ2_RIGHT"},
        {KELJ1_BUTTON19, "KELJ1_BUTTON19"},
        {KELJ2_BUTTON0, "KELJ2_BUTTON0"},
        {KELJ2_AXIS, "KELJ2_AXIS"},
        {KELM_BUTTONWHEELDOWN, "KELM_BUTTONWHEELDOWN"},
        {KELE_QUIT, "KELE_QUIT"},
        {KEL_UNUSED, "KEL_UNUSED"},
    };
    for (const auto &c : cases) EXPECT_STREQ(kel_key_names[-c.constant], c.name);
}

// A miss returns -399, the same as looking up KEL_UNUSED itself, so the code alone cannot tell
// them apart. KELJ1_BUTTON20 must miss as well, though the button rule would put it at 360 - 20 =
// 340, the axis slot.
TEST_F(KeyNames, LookupIsExactAndCaseSensitive) {
    const struct {
        const char *name;
        int32_t code;
    } cases[] = {
        {"KELK_a", -97},           {"KELK_A", -399},
        {"KELK_UP", -273},         {"KELJ1_UP", -339},
        {"KELJ2_UP", -369},        {"KELJ1_BUTTON0", -360},
        {"KELJ1_BUTTON19", -341},  {"KELJ2_BUTTON0", -390},
        {"KELJ2_BUTTON19", -371},  {"KELJ1_AXIS", -340},
        {"KELM_BUTTONLEFT", -391}, {"KELE_QUIT", -396},
        {"KEL_UNUSED", -399},      {"", -399},
        {"KELK_", -399},           {"KELK_a ", -399},
        {"kelk_a", -399},          {"KELJ3_UP", -399},
        {"KELJ1_BUTTON20", -399},
    };
    for (const auto &c : cases) EXPECT_EQ(kel_code_by_name(c.name), c.code) << '"' << c.name << '"';
    EXPECT_EQ(kel_code_by_name(nullptr), KEL_UNUSED);
}

TEST_F(KeyNames, FillingTwiceGivesTheSameTable) {
    // Copies the pointers, not the texts, so the second fill must store the same addresses, and
    // null where there was null.
    const std::vector<const char *> first(kel_key_names, kel_key_names + KEL_SLOT_COUNT);
    kel_init_key_names();
    EXPECT_EQ(std::vector<const char *>(kel_key_names, kel_key_names + KEL_SLOT_COUNT), first);
}

}  // namespace
