// The save that keeps the lines of other names: which lines stay, byte for
// byte and in order, that a second save keeps them once, and that a file it
// cannot read is left alone.
#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const char *const kButtons[] = {"LEFT", "RIGHT", "THROW", nullptr};
const char *const kGroups[] = {"MOVE", nullptr};

const char kThresholds[] =
    "KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=8192\nKELCONFIG_JOYSTICK0_THRESHOULD_LEFT=8192\n"
    "KELCONFIG_JOYSTICK0_THRESHOULD_UP=8192\nKELCONFIG_JOYSTICK0_THRESHOULD_DOWN=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_RIGHT=8192\nKELCONFIG_JOYSTICK1_THRESHOULD_LEFT=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_UP=8192\nKELCONFIG_JOYSTICK1_THRESHOULD_DOWN=8192\n";

class KeepingSave : public testing::Test {
protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
        dir_ = make_temp_dir("kelmor-keep-");
        ASSERT_FALSE(dir_.empty());
        path_ = (dir_ / "key.conf").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void write(const std::string &text) { std::ofstream(path_, std::ios::binary) << text; }
    // Loads the file with the lists and saves it keeping; the count kept.
    // canonical gets what a plain save of the same tables writes.
    int32_t load_and_save(std::string *canonical) {
        EXPECT_EQ(kel_load_config(path_.c_str(), kButtons, kGroups), 0);
        const std::string plain = (dir_ / "plain.conf").string();
        EXPECT_EQ(kel_save_config(plain.c_str(), kButtons, kGroups), 0);
        *canonical = read_file(plain);
        int32_t kept = -1;
        EXPECT_EQ(kel_save_config_keeping(path_.c_str(), kButtons, kGroups, &kept), 0);
        return kept;
    }

    std::unique_ptr<SdlSession> sdl_;
    fs::path dir_;
    std::string path_;
};

TEST_F(KeepingSave, KeepsEveryLineOfOtherNamesByteForByte) {
    const struct {
        const char *what, *file;
        const char *head;  // kept above the written text
        const char *tail;  // kept after it
        int32_t kept;
    } cases[] = {
        {"only listed lines",
         "LEFT = KELK_LEFT\nKELCONFIG_JOYSTICK0_THRESHOULD_UP=100\nMOVE = KELK_w KELK_d KELK_s KELK_a\n",
         "", "", 0},
        {"other names in order, CR, comments and high bytes",
         "GRAB = KELK_g\r\nLEFT = KELK_LEFT\nPAUSE=KELK_p # pause \xe2\x86\x92 menu\n"
         "  \tMORE_GEMS KELK_m\n",
         "", "GRAB = KELK_g\r\nPAUSE=KELK_p # pause \xe2\x86\x92 menu\n  \tMORE_GEMS KELK_m\n", 3},
        {"a last line without a line end gets one", "LEFT = KELK_LEFT\nLEVEL = KELK_l", "",
         "LEVEL = KELK_l\n", 1},
        {"a lone word of another name", "START\n", "", "START\n", 1},
        {"comment lines are kept, empty lines and threshold lines are not",
         "# the game's keys\n\n   \nKELCONFIG_JOYSTICK0_THRESHOULD_UP=100\n#GRAB = KELK_g\n= # x\n",
         "# the game's keys\n", "#GRAB = KELK_g\n= # x\n", 3},
        // The comments before the first rewritten line stay on top; a line
        // of another name among them goes below, as every such line does.
        {"a comment block at the top",
         "# Player 1's keys\r\n  # do not share\nGRAB = KELK_g\n# before LEFT\nLEFT = KELK_LEFT\n# after LEFT\n",
         "# Player 1's keys\r\n  # do not share\n# before LEFT\n", "GRAB = KELK_g\n# after LEFT\n",
         5},
        {"no rewritten line: every comment on top", "GRAB = KELK_g\n# grab\n", "# grab\n",
         "GRAB = KELK_g\n", 2},
        {"case differs: another name", "left = KELK_a\n", "", "left = KELK_a\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        write(c.file);
        std::string canonical;
        EXPECT_EQ(load_and_save(&canonical), c.kept);
        EXPECT_EQ(read_file(path_), c.head + canonical + c.tail);

        // A second save keeps them once, in the same places.
        ASSERT_EQ(kel_init(), 0);
        EXPECT_EQ(load_and_save(&canonical), c.kept);
        EXPECT_EQ(read_file(path_), c.head + canonical + c.tail);
    }
}

TEST_F(KeepingSave, NothingThereSavesTheCanonicalText) {
    ASSERT_EQ(kel_add_binding(2, KELK_t), 0);
    int32_t kept = -1;
    EXPECT_EQ(kel_save_config_keeping(path_.c_str(), kButtons, kGroups, &kept), 0);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(read_file(path_), std::string("THROW = KELK_t\n") + kThresholds);
    EXPECT_EQ(kel_save_config_keeping(path_.c_str(), kButtons, kGroups, nullptr), 0);
}

TEST_F(KeepingSave, AFileThatCannotBeReadIsLeftAlone) {
    // A folder where the file should be: there, but no regular file to read.
    fs::create_directory(path_);
    int32_t kept = -1;
    EXPECT_EQ(kel_save_config_keeping(path_.c_str(), kButtons, kGroups, &kept), -1);
    EXPECT_EQ(kept, 0);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(kel_save_config_keeping(nullptr, kButtons, kGroups, &kept), -1);
}

}  // namespace
