// A recording may hold any hat position, up, down, left and right at once
// included, which no real hat reports: a frame full of them puts down four
// directions per event, and the update keeps every one in order.
#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"
#include "started_on_fake_joysticks.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RecordedHats : public StartedOnFakeJoysticks {
protected:
    void SetUp() override {
        StartedOnFakeJoysticks::SetUp();
        dir_ = make_temp_dir("kelmor-recorded-hats-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        kel_replay_stop();
        kel_set_catch_taps(0);
        kel_set_hat_directions(0);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        StartedOnFakeJoysticks::TearDown();
    }
    fs::path dir_;
};

TEST_F(RecordedHats, AFrameOfEveryDirectionAtOnce) {
    const fs::path file = dir_ / "hats.rec";
    {
        std::ofstream out(file, std::ios::binary);
        out << "KELMOR_RECORDING 1\nJOYSTICK KELJ1 AXES 2 BUTTONS 0\n1";
        for (int e = 0; e < KEL_EVENTS_PER_UPDATE; ++e) out << " hat:KELJ1_HAT:15";
        out << "\nEND 2\n";
    }
    for (int taps = 0; taps < 2; ++taps) {
        SCOPED_TRACE(taps != 0 ? "taps on" : "taps off");
        ASSERT_EQ(kel_init(), 0);
        kel_set_catch_taps(taps);
        kel_set_hat_directions(1);
        ASSERT_EQ(kel_replay_start(file.string().c_str()), 0);
        kel_update();
        std::vector<int32_t> presses;
        for (int32_t code = kel_next_pressed(); code != KEL_UNUSED; code = kel_next_pressed())
            presses.push_back(code);
        // The hat's own position (0, centred) leaves only the taps active.
        if (taps != 0)
            EXPECT_EQ(presses,
                      (std::vector<int32_t>{KELJ1_UP, KELJ1_DOWN, KELJ1_LEFT, KELJ1_RIGHT}));
        else
            EXPECT_EQ(presses, std::vector<int32_t>{});
        EXPECT_EQ(kel_dropped_presses(), 0);
        kel_update();
        kel_update();
        EXPECT_EQ(kel_replay_active(), 0);
    }
}

}  // namespace
