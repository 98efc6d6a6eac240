// User buttons, direction groups and their growth.
#include "kel_test_support.h"
#include "kelmor.h"

#include <cstdlib>
#include <memory>
#include <vector>

// Allocation seam: this program's kel_realloc replaces the library's, so a
// test can make the next allocations fail.
namespace {
// Counts how many more calls succeed. Once it reaches 0 it stays there, so every further call
// fails until a test sets it again: with 1, the first call succeeds and the second fails.
int allocations_before_failure = -1;  // -1: never fail
}

// C linkage is what lets the library's own calls resolve to this definition. A refused call
// returns null without touching ptr, as realloc itself does, so the caller's old block is still
// valid.
extern "C" void *kel_realloc(void *ptr, size_t size) {
    if (allocations_before_failure == 0) return nullptr;
    if (allocations_before_failure > 0) --allocations_before_failure;
    return std::realloc(ptr, size);
}

namespace {

// Copies the whole row, so a comparison also covers the unused places and the copy survives a
// later move of the table.
std::vector<int16_t> row(int32_t button) {
    return std::vector<int16_t>(kel_bindings[button], kel_bindings[button] + KEL_MAX_BINDINGS);
}

// The four entries are in the order up, right, down, left, which is not the order of the state
// bits.
std::vector<int16_t> group(int32_t g) {
    return std::vector<int16_t>(kel_groups[g], kel_groups[g] + 4);
}

const std::vector<int16_t> kEmptyRow(KEL_MAX_BINDINGS, KEL_UNUSED);
const std::vector<int16_t> kUnsetGroup(4, KEL_UNUSED);

class Buttons : public testing::Test {
protected:
    void SetUp() override {
        // Must come before kel_init, which allocates its tables through the seam.
        allocations_before_failure = -1;
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
    }
    // Runs even when a failed assertion ends a test early, so a pending failure cannot leak into
    // code that allocates later.
    void TearDown() override { allocations_before_failure = -1; }
    std::unique_ptr<SdlSession> sdl_;
};

TEST_F(Buttons, StartingTables) {
    ASSERT_EQ(kel_button_count, 10);
    ASSERT_EQ(kel_group_count, 2);
    for (int32_t b = 0; b < 10; ++b) {
        EXPECT_EQ(row(b), kEmptyRow);
        EXPECT_EQ(kel_button_counters[b], 0);
    }
    for (int32_t g = 0; g < 2; ++g) {
        EXPECT_EQ(group(g), kUnsetGroup);
        EXPECT_EQ(kel_group_state(g), 0);
    }
}

TEST_F(Buttons, AddingFillsTheRowFromTheFrontUntilFull) {
    EXPECT_EQ(kel_add_binding(0, KELK_z), 0);
    // The same code is stored a second time; duplicates are not merged and each takes a place.
    EXPECT_EQ(kel_add_binding(0, KELK_z), 0);
    EXPECT_EQ(kel_add_binding(0, KEL_UNUSED), 0);  // room left: adds nothing
    // Literal values pin the codes themselves: -122 is KELK_z and -399 is KEL_UNUSED, which marks
    // a free place.
    EXPECT_EQ(row(0), (std::vector<int16_t>{-122, -122, -399, -399, -399, -399, -399, -399}));
    // Six more codes after the two KELK_z make eight, which fills the row.
    for (int32_t code : {KELK_a, KELK_b, KELK_c, KELK_d, KELK_e, KELK_f})
        EXPECT_EQ(kel_add_binding(0, code), 0);
    const std::vector<int16_t> full = row(0);

    // On a full row even KEL_UNUSED is refused, although it succeeded above while there was room.
    for (int32_t code : {KELK_g, KEL_UNUSED}) {
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_add_binding(0, code); }),
                  "Kelmor: too many buttons in user button 0\n");
        EXPECT_EQ(result, -1);
    }
    EXPECT_EQ(row(0), full);
}

// Codes outside -399 to -1 are illegal, and codes inside that range are refused too when they have
// no name. The messages are compared exactly, including whether they end in a newline.
TEST_F(Buttons, RefusedBindingsChangeNothing) {
    const struct {
        int32_t button, code;
        const char *message;
    } cases[] = {
        {3, 5, "Kelmor: illegal button addid 5"},
        {3, 0, "Kelmor: illegal button addid 0"},
        {3, -400, "Kelmor: illegal button addid -400"},
        {3, INT32_MIN, "Kelmor: illegal button addid -2147483648"},
        {25, 7, "Kelmor: illegal button addid 7"},  // refused before any growth
        {-1, KELK_a, "Kelmor: illegal user button -1\n"},
        {INT32_MIN, KELK_a, "Kelmor: illegal user button -2147483648\n"},
        // Slots without a name, which no file could hold; before any growth.
        {3, -1, "Kelmor: input code -1 has no name\n"},
        {3, -298, "Kelmor: input code -298 has no name\n"},
        {3, -398, "Kelmor: input code -398 has no name\n"},
        {25, -65, "Kelmor: input code -65 has no name\n"},
    };
    for (const auto &c : cases) {
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_add_binding(c.button, c.code); }), c.message);
        EXPECT_EQ(result, -1);
        // Button 25 would need a larger table, so a count still at 10 shows that the code is
        // checked before anything grows.
        EXPECT_EQ(kel_button_count, 10);
        for (int32_t b = 0; b < 10; ++b) EXPECT_EQ(row(b), kEmptyRow);
    }
}

// What a game asks to fill in its defaults under a file.
TEST_F(Buttons, BindingCountAndCompleteGroups) {
    ASSERT_EQ(kel_add_binding(2, KELK_a), 0);
    ASSERT_EQ(kel_add_binding(2, KELJ1_UP), 0);
    for (int k = 0; k < KEL_MAX_BINDINGS; ++k) ASSERT_EQ(kel_add_binding(7, KELK_a), 0);
    ASSERT_EQ(kel_add_binding(3, KEL_UNUSED), 0);  // adds nothing
    kel_set_group(0, KELK_UP, KELK_RIGHT, KELK_DOWN, KELK_LEFT);
    // Three of four entries are set, which does not make a complete group.
    kel_set_group(1, 0, 1, 2, KEL_UNUSED);
    kel_set_group(3, 0, 1, 2, 3);  // grows the table to 4
    ASSERT_EQ(kel_group_count, 4);
    const struct {
        int32_t index, bindings, complete;  // of user button index, of group index
    } cases[] = {
        {0, 0, 1},
        {1, 0, 0},
        {2, 2, 0} /* a grown row starts unset */,
        {3, 0, 1},
        {7, 8, 0},
        {9, 0, 0},
        // Out of range: 0, and nothing read outside the tables.
        {-1, 0, 0},
        {10, 0, 0},
        {INT32_MIN, 0, 0},
        {INT32_MAX, 0, 0},
    };
    // One index is put to both tables, though they differ in size: 7 is a full user button with 8
    // bindings but lies past the 4 groups, so it gives 8 and 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(kel_binding_count(c.index), c.bindings);
        EXPECT_EQ(kel_group_complete(c.index), c.complete);
    }
    EXPECT_EQ(kel_group_complete(4), 0);
    // Clearing one of the two bindings leaves KELJ1_UP, so the count falls from 2 to 1.
    ASSERT_EQ(kel_set_binding(2, 0, KEL_UNUSED), 0);
    EXPECT_EQ(kel_binding_count(2), 1);
}

// The size doubles until the index fits: from 10, index 25 gives 20, then 40. Zero cannot be
// doubled, so an empty table grows to index + 1, and index 5 gives 6.
TEST_F(Buttons, TablesGrowByDoubling) {
    const struct {
        int32_t start, index, grown;
    } cases[] = {
        {10, 9, 10}, {10, 10, 20}, {10, 25, 40}, {3, 3, 6}, {0, 0, 1}, {0, 5, 6}, {1, 1000, 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " index " << c.index);
        // Resizing sets the exact size, which also shrinks what the previous case grew.
        ASSERT_EQ(kel_resize_buttons(c.start), 0);
        ASSERT_EQ(kel_add_binding(c.index, KELK_a), 0);
        EXPECT_EQ(kel_button_count, c.grown);
        EXPECT_EQ(kel_bindings[c.index][0], KELK_a);

        ASSERT_EQ(kel_resize_groups(c.start), 0);
        kel_set_group(c.index, KELK_w, KELK_d, KELK_s, KELK_a);
        EXPECT_EQ(kel_group_count, c.grown);
        EXPECT_EQ(group(c.index), (std::vector<int16_t>{KELK_w, KELK_d, KELK_s, KELK_a}));
    }
}

TEST_F(Buttons, GrownRowsStartEmpty) {
    ASSERT_EQ(kel_add_binding(25, KELK_a), 0);
    ASSERT_EQ(kel_button_count, 40);
    // Rows 10 to 39 are all new, though only row 25 was asked for.
    for (int32_t b = 10; b < 40; ++b) {
        EXPECT_EQ(kel_button_counters[b], 0);
        if (b != 25) {
            EXPECT_EQ(row(b), kEmptyRow) << b;
        }
    }
    kel_set_group(5, KELK_UP, KELK_RIGHT, KELK_DOWN, KELK_LEFT);
    // Index 5 takes the groups from 2 to 4 and then 8.
    ASSERT_EQ(kel_group_count, 8);
    for (int32_t g : {2, 3, 4, 6, 7}) EXPECT_EQ(group(g), kUnsetGroup) << g;
}

TEST_F(Buttons, ShrinkingDropsRowsAndRegrowingStartsThemEmpty) {
    for (int32_t b = 0; b < 10; ++b) {
        // Subtracting b gives every row its own code, -97 down to -106, so a row that ended up in
        // the wrong place would show.
        ASSERT_EQ(kel_add_binding(b, KELK_a - b), 0);
        kel_button_counters[b] = 100 + b;
    }
    ASSERT_EQ(kel_resize_buttons(4), 0);
    // Growing again may hand back the same memory with the dropped rows' old contents, so new rows
    // have to be cleared when the table grows.
    ASSERT_EQ(kel_resize_buttons(10), 0);
    for (int32_t b = 0; b < 4; ++b) {
        EXPECT_EQ(kel_bindings[b][0], KELK_a - b);
        EXPECT_EQ(kel_button_counters[b], 100 + b);
    }
    for (int32_t b = 4; b < 10; ++b) {
        EXPECT_EQ(row(b), kEmptyRow);
        EXPECT_EQ(kel_button_counters[b], 0);
    }
    // A negative size is refused before anything changes; the counts below are still those from
    // before.
    EXPECT_EQ(printed_by([] { EXPECT_EQ(kel_resize_buttons(-1), -1); }),
              "Kelmor: illegal table size -1\n");
    EXPECT_EQ(printed_by([] { EXPECT_EQ(kel_resize_groups(-3), -1); }),
              "Kelmor: illegal table size -3\n");
    EXPECT_EQ(kel_button_count, 10);
    EXPECT_EQ(kel_group_count, 2);
}

TEST_F(Buttons, FailedAllocationLeavesTablesAsTheyWere) {
    ASSERT_EQ(kel_add_binding(9, KELK_x), 0);
    // Fail the first and, in a second round, the second of the two
    // allocations that growing the user-button table needs.
    for (int succeed_first : {0, 1}) {
        SCOPED_TRACE(succeed_first);
        // With 0 the first allocation fails; with 1 it succeeds, and may already have moved one
        // table, before the second fails. The count may rise only after both, and row 9 must be
        // readable either way.
        allocations_before_failure = succeed_first;
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_add_binding(25, KELK_a); }),
                  "Kelmor: out of memory\n");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(kel_button_count, 10);
        EXPECT_EQ(kel_bindings[9][0], KELK_x);
    }
    allocations_before_failure = 0;
    EXPECT_EQ(printed_by([] { kel_set_group(5, KELK_w, KELK_d, KELK_s, KELK_a); }),
              "Kelmor: out of memory\n");
    EXPECT_EQ(kel_group_count, 2);

    allocations_before_failure = -1;
    // The call that failed twice now succeeds, so the failures left nothing behind that blocks
    // later growth.
    EXPECT_EQ(kel_add_binding(25, KELK_a), 0);
    EXPECT_EQ(kel_button_count, 40);
    EXPECT_EQ(kel_bindings[9][0], KELK_x);
}

// The table would need INT32_MAX + 1 rows, a count that int32_t cannot hold. The seam is set to
// never fail here, so the refusal does not come from it.
TEST_F(Buttons, AnIndexNoTableCanReachSaysSo) {
    int32_t result = 0;
    EXPECT_EQ(printed_by([&] { result = kel_add_binding(INT32_MAX, KELK_a); }),
              "Kelmor: out of memory\n");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(printed_by([] { kel_set_group(INT32_MAX, KELK_w, KELK_d, KELK_s, KELK_a); }),
              "Kelmor: out of memory\n");
    EXPECT_EQ(kel_button_count, 10);
    EXPECT_EQ(kel_group_count, 2);
}

// A second start that cannot have its new tables keeps the old ones whole;
// each of its three allocations fails in turn.
TEST_F(Buttons, FailedRestartKeepsTheOldTables) {
    // Sizes of 40 and 8 differ from the starting 10 and 2, so a restart that took effect only in
    // part would show.
    ASSERT_EQ(kel_add_binding(25, KELK_a), 0);
    kel_set_group_arrows(5);
    // Slots are indexed by the negated input code, so KELK_a, -97, counts in slot 97.
    kel_slot_counters[-KELK_a] = 7;
    for (int succeed_first : {0, 1, 2}) {
        SCOPED_TRACE(succeed_first);
        allocations_before_failure = succeed_first;
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_init(); }), "Kelmor: out of memory\n");
        EXPECT_EQ(result, -1);
        ASSERT_EQ(kel_button_count, 40);
        ASSERT_EQ(kel_group_count, 8);
        EXPECT_EQ(kel_bindings[25][0], KELK_a);
        EXPECT_EQ(group(5), (std::vector<int16_t>{KELK_UP, KELK_RIGHT, KELK_DOWN, KELK_LEFT}));
        // The counters are cleared only by a start that succeeds, as the check after the loop
        // shows.
        EXPECT_EQ(kel_slot_counters[-KELK_a], 7);
    }
    allocations_before_failure = -1;
    EXPECT_EQ(kel_init(), 0);
    EXPECT_EQ(kel_button_count, 10);
    EXPECT_EQ(kel_group_count, 2);
    EXPECT_EQ(row(0), kEmptyRow);
    EXPECT_EQ(kel_slot_counters[-KELK_a], 0);
}

TEST_F(Buttons, GroupEntriesAreReplacedWholeAndBadOnesIgnored) {
    kel_set_group(1, KELK_UP, KELK_RIGHT, KELK_DOWN, KELK_LEFT);
    // KEL_UNUSED is a valid entry here and clears its direction, in contrast to kel_add_binding,
    // where it adds nothing.
    kel_set_group(1, 5, KEL_UNUSED, KELJ1_DOWN, 8);
    EXPECT_EQ(group(1), (std::vector<int16_t>{5, KEL_UNUSED, KELJ1_DOWN, 8}));
    // Each entry is judged on its own: three are out of range and keep their old values, while
    // KELK_a fills the cleared second place. The check must come before narrowing to int16_t,
    // which would turn 40000 into -25536.
    kel_set_group(1, -400, KELK_a, 40000, INT32_MIN);
    EXPECT_EQ(group(1), (std::vector<int16_t>{5, KELK_a, KELJ1_DOWN, 8}));
    kel_set_group(-1, KELK_a, KELK_a, KELK_a, KELK_a);
    EXPECT_EQ(kel_group_count, 2);
    EXPECT_EQ(group(0), kUnsetGroup);
}

// Entries run up, right, down, left, so hjkl is stored as k, l, j, h. The second joystick's codes
// lie 30 below the first's.
TEST_F(Buttons, Presets) {
    const struct {
        void (*preset)(int32_t);
        std::vector<int16_t> entries;
    } cases[] = {
        {kel_set_group_arrows, {-273, -275, -274, -276}},
        {kel_set_group_hjkl, {-107, -108, -106, -104}},
        {kel_set_group_wasd, {-119, -100, -115, -97}},
        {kel_set_group_joystick1, {-339, -332, -338, -336}},
        {kel_set_group_joystick2, {-369, -362, -368, -366}},
    };
    for (const auto &c : cases) {
        c.preset(1);
        EXPECT_EQ(group(1), c.entries);
    }
}

// The state adds 1 for up, 2 for down, 4 for left and 8 for right. Holding user buttons 5 and 8,
// the up and left entries of group 1, gives 1 + 4 = 5.
TEST_F(Buttons, GroupStateFromHeldInputs) {
    kel_set_group_arrows(0);
    kel_set_group(1, 5, 6, 7, 8);  // UP_BUTTON .. LEFT_BUTTON
    const struct {
        std::vector<int32_t> held;  // input codes (< 0) or user buttons
        int32_t arrows, buttons;
        const char *arrows_name;
    } cases[] = {
        {{}, 0, 0, "NONE"},
        {{KELK_UP}, 1, 0, "UP"},
        {{KELK_UP, KELK_RIGHT}, 9, 0, "UPRIGHT"},
        {{KELK_UP, KELK_DOWN}, 3, 0, "ERR"},
        {{KELK_DOWN, KELK_LEFT}, 6, 0, "DOWNLEFT"},
        {{KELK_LEFT, KELK_RIGHT, KELK_UP, KELK_DOWN}, 15, 0, "ERR"},
        {{6}, 0, 8, "NONE"},
        {{5, 8, KELK_RIGHT}, 8, 5, "RIGHT"},
    };
    for (const auto &c : cases) {
        // Inputs that are not held get -3 and user buttons 0, so neither a negative counter nor
        // zero may count as held; 2 does.
        for (int32_t &counter : kel_slot_counters) counter = -3;
        for (int32_t b = 0; b < kel_button_count; ++b) kel_button_counters[b] = 0;
        for (int32_t code : c.held)
            (code < 0 ? kel_slot_counters[-code] : kel_button_counters[code]) = 2;
        EXPECT_EQ(kel_group_state(0), c.arrows);
        EXPECT_EQ(kel_group_state(1), c.buttons);
        EXPECT_STREQ(kel_direction_names[kel_group_state(0)], c.arrows_name);
    }
}

TEST_F(Buttons, GroupStateNeverReadsOutsideATable) {
    kel_set_group(0, KELK_UP, KEL_UNUSED, KEL_UNUSED, KEL_UNUSED);
    // 10 is the first index past the user-button table, and 30000 still fits int16_t, so both are
    // stored and it is the state query that has to skip them.
    kel_set_group(1, 10, 30000, KEL_UNUSED, KELK_LEFT);                  // no such user buttons
    // With every other slot held, a read that landed on a neighbouring slot would add a direction.
    for (int slot = 1; slot < 399; ++slot) kel_slot_counters[slot] = 5;  // all but KEL_UNUSED's
    EXPECT_EQ(kel_group_state(0), KEL_DIR_UP);                           // only its up entry is set
    EXPECT_EQ(kel_group_state(1), KEL_DIR_LEFT);
    for (int32_t g : {-1, 2, 1000, INT32_MIN}) EXPECT_EQ(kel_group_state(g), 0) << g;
}

TEST(DirectionNames, EveryMask) {
    const char *expected[16] = {"NONE",     "UP",  "DOWN",  "ERR",     "LEFT",      "UPLEFT",
                                "DOWNLEFT", "ERR", "RIGHT", "UPRIGHT", "DOWNRIGHT", "ERR",
                                "ERR",      "ERR", "ERR",   "ERR"};
    // The mask is the index into the table. Any mask with both up and down (3, 7, 11, 15) or both
    // left and right (12 to 15) is "ERR".
    for (int mask = 0; mask < 16; ++mask)
        EXPECT_STREQ(kel_direction_names[mask], expected[mask]) << mask;
}

TEST(DefaultNames, ListsAreNullTerminatedInIndexOrder) {
    const char *buttons[] = {"A_BUTTON",    "B_BUTTON",  "C_BUTTON",     "D_BUTTON",
                             "E_BUTTON",    "UP_BUTTON", "RIGHT_BUTTON", "DOWN_BUTTON",
                             "LEFT_BUTTON", "END_BUTTON"};
    for (int i = 0; i < 10; ++i) EXPECT_STREQ(kel_default_button_names[i], buttons[i]);
    // The null comes right after as many names as kel_init creates user buttons, so a caller can
    // walk the list without a count; the group list ends likewise after two.
    EXPECT_EQ(kel_default_button_names[10], nullptr);
    EXPECT_STREQ(kel_default_group_names[0], "AXIS1");
    EXPECT_STREQ(kel_default_group_names[1], "AXIS2");
    EXPECT_EQ(kel_default_group_names[2], nullptr);
}

}  // namespace
