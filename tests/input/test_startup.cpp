// Library start-up, with SDL up or not and with fake joysticks attached.
#include "fake_sdl.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <cstring>

namespace {

// A copy of both threshold tables, to compare with after a call that must not touch them. The
// first index is the joystick, the second the axis.
struct Thresholds {
    int32_t neg[2][2], pos[2][2];
};

// Copies each table as one block, since arrays cannot be assigned; the members must keep the type
// and size of the globals.
Thresholds thresholds_now() {
    Thresholds t;
    std::memcpy(t.neg, kel_neg_threshold, sizeof t.neg);
    std::memcpy(t.pos, kel_pos_threshold, sizeof t.pos);
    return t;
}

void expect_all_thresholds(int32_t value) {
    for (int j = 0; j < 2; ++j)
        for (int a = 0; a < 2; ++a) {
            EXPECT_EQ(kel_neg_threshold[j][a], value);
            EXPECT_EQ(kel_pos_threshold[j][a], value);
        }
}

// What kel_init() leaves behind, whether or not SDL was up. A failed ASSERT here ends only this
// helper and the calling test goes on; the counts are asserted first because the loops below rely
// on them.
void expect_starting_tables() {
    for (int32_t counter : kel_slot_counters) ASSERT_EQ(counter, 0);
    ASSERT_EQ(kel_button_count, 10);
    ASSERT_EQ(kel_group_count, 2);
    for (int32_t b = 0; b < 10; ++b) {
        EXPECT_EQ(kel_button_counters[b], 0);
        for (int16_t entry : kel_bindings[b]) EXPECT_EQ(entry, KEL_UNUSED);
    }
    for (int32_t g = 0; g < 2; ++g)
        for (int16_t entry : kel_groups[g]) EXPECT_EQ(entry, KEL_UNUSED);
    // Shows that the start also filled the name table: button 19 of the second joystick is -390 +
    // 19 = -371.
    EXPECT_EQ(kel_code_by_name("KELJ2_BUTTON19"), -371);
}

class Startup : public testing::Test {
protected:
    // The fake devices are shared by the whole process, so joysticks attached or made to fail by
    // one test must be cleared for the next.
    void SetUp() override { fake_sdl::reset(); }
};

// Declared first so that, run in file order, it sees the process's very
// first tables; it compares with what was there before in any order.
TEST_F(Startup, BeforeSdlInitBuildsTablesButLeavesJoysticksAndThresholds) {
    // Devices are present, so leaving them unopened can only come from SDL not being up.
    fake_sdl::attach_joysticks(2);
    const Thresholds before = thresholds_now();
    SDL_Joystick *const handles_before[2] = {kel_joysticks[0], kel_joysticks[1]};

    int32_t result = 0;
    // The call reports failure and yet builds the tables, which is why the checks below expect
    // both.
    EXPECT_EQ(printed_by([&] { result = kel_init(); }), "Kelmor: SDL not inited yet");
    EXPECT_EQ(result, -1);
    expect_starting_tables();
    // neg is the first member, so the address of the struct is also the address of neg.
    EXPECT_EQ(std::memcmp(&before, kel_neg_threshold, sizeof before.neg), 0);
    EXPECT_EQ(std::memcmp(before.pos, kel_pos_threshold, sizeof before.pos), 0);
    EXPECT_EQ(kel_joysticks[0], handles_before[0]);
    EXPECT_EQ(kel_joysticks[1], handles_before[1]);
    EXPECT_FALSE(fake_sdl::open_called(0));
}

TEST_F(Startup, VideoOnlyOpensNoJoystick) {
    fake_sdl::attach_joysticks(2);
    SdlSession sdl(SDL_INIT_VIDEO);
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    // Starts at a value other than the expected 0, so that the 0 must come from kel_init().
    int32_t result = -1;
    EXPECT_EQ(printed_by([&] { result = kel_init(); }), "");
    EXPECT_EQ(result, 0);
    expect_starting_tables();
    expect_all_thresholds(8192);
    EXPECT_FALSE(fake_sdl::open_called(0));
    EXPECT_FALSE(fake_sdl::open_called(1));
}

// With three attached, the third is never opened, and an entry without a joystick is null.
TEST_F(Startup, OpensAtMostTheFirstTwoJoysticks) {
    const struct {
        int attached;
        bool open0, open1;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attached);
        // SetUp() runs once per test, not per case, so the joysticks of the previous case are
        // cleared here.
        fake_sdl::reset();
        fake_sdl::attach_joysticks(c.attached);
        SdlSession sdl(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        ASSERT_TRUE(sdl.ok()) << SDL_GetError();
        EXPECT_EQ(printed_by([] { EXPECT_EQ(kel_init(), 0); }), "");
        EXPECT_EQ(kel_joysticks[0], c.open0 ? fake_sdl::handle(0) : nullptr);
        EXPECT_EQ(kel_joysticks[1], c.open1 ? fake_sdl::handle(1) : nullptr);
        EXPECT_FALSE(fake_sdl::open_called(2));
        expect_all_thresholds(8192);
        expect_starting_tables();
    }
}

// A joystick that cannot be opened does not make the start fail. The entries keep their index: the
// second joystick stays in entry 1 and does not move up into the empty entry 0.
TEST_F(Startup, FailedOpenLeavesItsEntryEmpty) {
    fake_sdl::attach_joysticks(2);
    fake_sdl::make_open_fail(0);
    SdlSession sdl(SDL_INIT_JOYSTICK);
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    EXPECT_EQ(kel_init(), 0);
    // The open was tried, so the null entry below is the result of the failure.
    EXPECT_TRUE(fake_sdl::open_called(0));
    EXPECT_EQ(kel_joysticks[0], nullptr);
    EXPECT_EQ(kel_joysticks[1], fake_sdl::handle(1));
}

// Run under LeakSanitizer, a second start that kept the first tables would
// be reported as a leak at exit.
TEST_F(Startup, SecondStartBuildsFreshTables) {
    SdlSession sdl(SDL_INIT_VIDEO);
    ASSERT_TRUE(sdl.ok()) << SDL_GetError();
    ASSERT_EQ(kel_init(), 0);
    // This and the next three lines change a binding, a group, a slot counter and a threshold, so
    // that the second start has something to undo in each table.
    ASSERT_EQ(kel_add_binding(30, KELK_a), 0);
    kel_set_group_arrows(7);
    kel_slot_counters[97] = 12;
    kel_set_threshold_up(1, 5);
    ASSERT_EQ(kel_init(), 0);
    expect_starting_tables();
    expect_all_thresholds(8192);
}

}  // namespace
