// The tool's start-up load: the player's file over the game's defaults file,
// checked through what a save of the result writes.
#include "file_text.h"
#include "tool_fixture.h"
#include "tool_load.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks loads through the library's shared state: a case writes its files into a temporary
// directory, starts the library with kel_init, calls load_tool_config, then saves the bindings and
// compares the text. The loader's return value is checked separately from that text. Since the
// state is shared, each load comes after a kel_init and each save before the next one. The
// expected threshold text is built here, eight lines in the order a save writes them, with
// joystick 0's LEFT the one value that can differ from the rest.
std::string thresholds(int j0_left, int rest) {
    std::string text;
    for (int j = 0; j < 2; ++j)
        for (const char *d : {"RIGHT", "LEFT", "UP", "DOWN"})
            text += "KELCONFIG_JOYSTICK" + std::to_string(j) + "_THRESHOULD_" + d + "=" +
                    std::to_string(j == 0 && std::string(d) == "LEFT" ? j0_left : rest) + "\n";
    return text;
}

// The game's defaults: a stick that needs twice the library's push.
const std::string kDefaults =
    "JUMP = KELK_z KELJ1_BUTTON0\nFIRE = KELK_x\nMOVE = KELK_UP KELK_RIGHT KELK_DOWN KELK_LEFT\n" +
    thresholds(16384, 16384);

class ToolLoadTest : public ToolTest {
protected:
    // The base set-up goes first because it starts SDL and the library. refresh() follows the
    // lists and their flags, so it works from the finished names.
    void SetUp() override {
        ToolTest::SetUp();
        dir_ = make_temp_dir("kelconf-load-");
        ASSERT_FALSE(dir_.empty());
        names_.buttons = {"JUMP", "FIRE", "MENU"};
        names_.groups = {"MOVE"};
        names_.buttons_given = names_.groups_given = true;
        names_.refresh();
    }
    void TearDown() override {
        // With an error code remove_all reports a failed removal instead of throwing, so leftovers
        // do not fail a test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // Writes or replaces a file in the test's directory and returns its path. Binary mode keeps
    // "\n" from becoming "\r\n" on Windows, which the exact comparisons need.
    std::string file(const char *name, const std::string &text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Saves under names_, so these must be the names the load used. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    std::string saved() {
        const std::string path = (dir_ / "saved.conf").string();
        EXPECT_EQ(kel_save_config(path.c_str(), names_.button_names(), names_.group_names()), 0);
        return read_file(path);
    }
    fs::path dir_;
    NameLists names_;
};

// The expected text follows the order of names_, buttons before groups: a player's MENU line lands
// between FIRE and MOVE. A button without bindings gets no line, as MENU in the other cases.
TEST_F(ToolLoadTest, ThePlayersFileOverTheGamesDefaults) {
    const struct {
        const char *what;
        const char *player;  // nullptr: no file yet
        ToolLoad result;
        std::string saved;
    } cases[] = {
        {"no file yet: the defaults alone", nullptr, ToolLoad::from_defaults, kDefaults},
        {"one key rebound: the rest and the thresholds stay the game's", "JUMP = KELK_SPACE\n",
         ToolLoad::loaded,
         "JUMP = KELK_SPACE\nFIRE = KELK_x\nMOVE = KELK_UP KELK_RIGHT KELK_DOWN KELK_LEFT\n" +
             thresholds(16384, 16384)},
        // A load appends: the player's bindings replace the defaults' rather
        // than follow them.
        {"the player's bindings, not appended", "JUMP = KELK_SPACE KELK_RETURN\nMENU = KELK_m\n",
         ToolLoad::loaded,
         "JUMP = KELK_SPACE KELK_RETURN\nFIRE = KELK_x\nMENU = KELK_m\nMOVE = KELK_UP KELK_RIGHT KELK_DOWN KELK_LEFT\n" +
             thresholds(16384, 16384)},
        {"the player's thresholds and group win",
         "MOVE = KELK_w KELK_d KELK_s KELK_a\nKELCONFIG_JOYSTICK0_THRESHOULD_LEFT=5000\n",
         ToolLoad::loaded,
         "JUMP = KELK_z KELJ1_BUTTON0\nFIRE = KELK_x\nMOVE = KELK_w KELK_d KELK_s KELK_a\n" +
             thresholds(5000, 16384)},
        {"a file that stops part-way stops the tool",
         "JUMP = KELK_SPACE\nKELCONFIG_JOYSTICK9_THRESHOULD_UP=1\n", ToolLoad::cannot_load, ""},
    };
    const std::string defaults = file("game.defaults", kDefaults);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        const std::string path = (dir_ / "key.conf").string();
        // Every case uses the same path, so the previous player's file has to go or the "no file
        // yet" case could find one. Removing a file that is not there is no error.
        fs::remove(path);
        if (c.player != nullptr) file("key.conf", c.player);
        ToolLoad result = ToolLoad::loaded;
        // The result leaves through the captured reference, as the call runs inside printed_by.
        printed_by([&] { result = load_tool_config(path.c_str(), defaults.c_str(), names_); });
        EXPECT_EQ(result, c.result);
        if (c.result != ToolLoad::cannot_load) {
            EXPECT_EQ(saved(), c.saved);
        }
        EXPECT_EQ(read_file(defaults), kDefaults);  // only read
    }
}

TEST_F(ToolLoadTest, WhatStopsTheTool) {
    const std::string good = file("good.conf", "JUMP = KELK_SPACE\n");
    const std::string defaults = file("game.defaults", kDefaults);
    const std::string missing = (dir_ / "missing.conf").string();
    // A directory exists but cannot be read as a file. With the same defaults a missing player's
    // file gives from_defaults, so this case tells "not there" from "there but unreadable".
    fs::create_directory(dir_ / "folder.conf");
    const std::string folder = (dir_ / "folder.conf").string();
    const struct {
        const char *what;
        std::string path, defaults;  // empty defaults: no --defaults
        ToolLoad result;
    } cases[] = {
        {"no defaults, a file", good, "", ToolLoad::loaded},
        {"no defaults, no file", missing, "", ToolLoad::cannot_load},
        {"a folder where the player's file should be", folder, defaults, ToolLoad::cannot_load},
        {"no defaults file", good, missing, ToolLoad::bad_defaults},
        {"a defaults file that stops part-way", good, file("bad.defaults", "KELCONFIG_X=1\n"),
         ToolLoad::bad_defaults},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kel_init(), 0);
        ToolLoad result = ToolLoad::loaded;
        printed_by([&] {
            result = load_tool_config(c.path.c_str(),
                                      c.defaults.empty() ? nullptr : c.defaults.c_str(), names_);
        });
        EXPECT_EQ(result, c.result);
    }
    // Without defaults the file alone, thresholds of the library's.
    ASSERT_EQ(kel_init(), 0);
    EXPECT_EQ(load_tool_config(good.c_str(), nullptr, names_), ToolLoad::loaded);
    // Only JUMP has a line, as nothing else was bound, and all eight thresholds are 8192, half the
    // 16384 in kDefaults.
    EXPECT_EQ(saved(), "JUMP = KELK_SPACE\n" + thresholds(8192, 8192));
}

// The guide's game as a player rebinds it in the tool: its names file, its
// defaults file and its configuration file give what the game itself saves
// after loading that file over its defaults.
TEST_F(ToolLoadTest, TheGuidesFilesGiveWhatTheGameSaves) {
    const fs::path guide = fs::path(KEL_SOURCE_ROOT) / "examples/guide";
    NameLists names;
    ASSERT_EQ(read_names_file((guide / "game.names").string(), &names), "");
    // saved() writes with names_, so the fixture's own lists must give way to the guide's before
    // the load.
    names_ = names;
    ASSERT_EQ(kel_init(), 0);
    EXPECT_EQ(load_tool_config((guide / "game.conf").string().c_str(),
                               (guide / "game.defaults.conf").string().c_str(), names_),
              ToolLoad::loaded);
    EXPECT_EQ(saved(), read_file(guide / "game.saved.conf"));
}

}  // namespace
