// A game's names on the command line and in a names file: what each option
// gives, and every kind of name that would change how a line reads.
#include "name_lists.h"

#include "kel_test_support.h"
#include "kelmor.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

CommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(args.size()), argv.data());
}

std::string joined(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &n : names) text += (text.empty() ? "" : ",") + n;
    return text;
}

class NameListsTest : public testing::Test {
protected:
    void SetUp() override {
        kel_init_key_names();
        dir_ = make_temp_dir("kelconf-names-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string file(const char *name, const std::string &text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(NameListsTest, BadNamesAreUsageErrors) {
    const std::string long_name(256, 'N');
    const struct {
        std::vector<std::string> args;
        const char *error;  // "" when the lists are good
    } cases[] = {
        {{"--buttons", "LEFT,RIGHT,THROW", "--groups", "MOVE"}, ""},
        {{"--buttons", std::string(255, 'N')}, ""},
        {{"--buttons", "LEFT,,RIGHT"}, "button names: an empty name"},
        {{"--buttons", "LEFT RIGHT"}, "button names: \"LEFT RIGHT\" is not a name (only letters, digits and _)"},
        {{"--buttons", "P1-FIRE"}, "button names: \"P1-FIRE\" is not a name (only letters, digits and _)"},
        {{"--buttons", "GR\xc3\x9c\x4e"}, "button names: \"GR\xc3\x9c\x4e\" is not a name (only letters, digits and _)"},
        {{"--buttons", long_name}, "button names: NNNNNNNNNNNNNNNNNNNN...: a name is at most 255 bytes"},
        {{"--buttons", "FIRE,JUMP,FIRE"}, "button names: FIRE is listed twice"},
        {{"--groups", "MOVE,MOVE"}, "group names: MOVE is listed twice"},
        {{"--buttons", "KELCONFIG_X"}, "button names: KELCONFIG_X: a name must not begin with KELCONFIG_ (threshold lines do)"},
        {{"--buttons", "KELK_a"}, "button names: KELK_a is an input name"},
        {{"--groups", "KEL_UNUSED"}, "group names: KEL_UNUSED is an input name"},
        {{"--buttons", "FIRE,MOVE", "--groups", "MOVE"}, "MOVE is both a button name and a group name"},
        // The default groups stay when only buttons are given.
        {{"--buttons", "AXIS1"}, "AXIS1 is both a button name and a group name"},
        {{"--buttons"}, "--buttons needs a list of names"},
        {{"--names"}, "--names needs a file"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--buttonsX=A"}, "unknown option --buttonsX=A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, *c.error ? CommandLine::usage_error : CommandLine::run);
        EXPECT_EQ(line.error, c.error);
    }
}

TEST_F(NameListsTest, OptionsGiveTheListsInOrder) {
    const struct {
        std::vector<std::string> args;
        const char *buttons, *groups;
        bool buttons_given;
        std::vector<std::string> paths;
    } cases[] = {
        {{}, "A_BUTTON,B_BUTTON,C_BUTTON,D_BUTTON,E_BUTTON,UP_BUTTON,RIGHT_BUTTON,DOWN_BUTTON,LEFT_BUTTON,END_BUTTON",
         "AXIS1,AXIS2", false, {}},
        {{"--buttons", "THROW,GRAB", "game.conf"}, "THROW,GRAB", "AXIS1,AXIS2", true, {"game.conf"}},
        {{"--buttons=THROW", "--groups="}, "THROW", "", true, {}},
        {{"a.conf", "--groups", "P1_MOVE,P2_MOVE", "b.conf"},
         "A_BUTTON,B_BUTTON,C_BUTTON,D_BUTTON,E_BUTTON,UP_BUTTON,RIGHT_BUTTON,DOWN_BUTTON,LEFT_BUTTON,END_BUTTON",
         "P1_MOVE,P2_MOVE", false, {"a.conf", "b.conf"}},
        {{"--buttons", "X", "--buttons", "Y"}, "Y", "AXIS1,AXIS2", true, {}},
        {{"--", "--buttons", "-"}, "A_BUTTON,B_BUTTON,C_BUTTON,D_BUTTON,E_BUTTON,UP_BUTTON,RIGHT_BUTTON,DOWN_BUTTON,"
                                   "LEFT_BUTTON,END_BUTTON",
         "AXIS1,AXIS2", false, {"--buttons", "-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine line = parse(c.args);
        ASSERT_EQ(line.action, CommandLine::run) << line.error;
        EXPECT_EQ(joined(line.names.buttons), c.buttons);
        EXPECT_EQ(joined(line.names.groups), c.groups);
        EXPECT_EQ(line.names.buttons_given, c.buttons_given);
        EXPECT_EQ(line.paths, c.paths);
        // The library's form: the same names, null-terminated.
        size_t n = 0;
        for (; line.names.button_names()[n] != nullptr; ++n) EXPECT_EQ(line.names.buttons[n], line.names.button_names()[n]);
        EXPECT_EQ(n, line.names.buttons.size());
    }
}

TEST_F(NameListsTest, NamesFile) {
    const struct {
        const char *what, *text, *buttons, *groups, *error;
    } cases[] = {
        {"both lists, comments, commas and CR LF",
         "# Gem Dash's names\r\nbuttons: LEFT RIGHT, THROW  # the throw\r\nbuttons = GRAB\r\n\r\ngroups MOVE\r\n",
         "LEFT,RIGHT,THROW,GRAB", "MOVE", ""},
        {"buttons only: the default groups", "buttons P1_LEFT P2_LEFT\n", "P1_LEFT,P2_LEFT", "AXIS1,AXIS2", ""},
        {"an empty groups line names none", "buttons FIRE\ngroups\n", "FIRE", "", ""},
        {"another keyword", "buttons FIRE\nbutton JUMP\n", "", "", ":2: a line begins with \"buttons\" or \"groups\", not \"button\""},
        {"nothing named", "# nothing\n", "", "", ": no \"buttons\" or \"groups\" line"},
        {"a bad name", "buttons FIRE FIRE\n", "", "", "button names: FIRE is listed twice"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file("game.names", c.text);
        const CommandLine line = parse({"--names", path});
        if (*c.error) {
            EXPECT_EQ(line.action, CommandLine::usage_error);
            const std::string expected = c.error[0] == ':' ? path + c.error : c.error;
            EXPECT_EQ(line.error, expected);
            continue;
        }
        ASSERT_EQ(line.action, CommandLine::run) << line.error;
        EXPECT_EQ(joined(line.names.buttons), c.buttons);
        EXPECT_EQ(joined(line.names.groups), c.groups);
        EXPECT_TRUE(line.names.buttons_given);
    }
}

// Only a regular file of at most a megabyte is read, and nothing is waited
// for: the library's own open, as the load's.
TEST_F(NameListsTest, NamesFileThatIsNoFileOrTooLarge) {
    const std::string names = "buttons FIRE\n";
    const std::string comment = "#" + std::string(kNamesFileLimit - names.size() - 2, 'c') + "\n";
    ASSERT_EQ(comment.size() + names.size(), kNamesFileLimit);
    const std::string at_limit = file("limit.names", comment + names);
    const std::string past_limit = file("past.names", comment + "#" + names);
    fs::create_directory(dir_ / "folder");
    struct Case {
        std::string what, path, error;  // error: "" when the file is read
    };
    std::vector<Case> cases = {
        {"nothing there", (dir_ / "none.names").string(), "no such file"},
        {"a folder", (dir_ / "folder").string(), "not a regular file"},
        {"a megabyte", at_limit, ""},
        {"a byte more", past_limit, "larger than 1 MB, more than a names file may hold"},
    };
#ifdef _WIN32
    cases.push_back({"a device", "NUL", "not a regular file"});
#else
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nothing writes to it
    cases.push_back({"a FIFO", fifo.string(), "not a regular file"});
    cases.push_back({"a device that never ends", "/dev/zero", "not a regular file"});
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLine line = parse({"--names", c.path});
        if (c.error.empty()) {
            ASSERT_EQ(line.action, CommandLine::run) << line.error;
            EXPECT_EQ(joined(line.names.buttons), "FIRE");
        } else {
            EXPECT_EQ(line.action, CommandLine::usage_error);
            EXPECT_EQ(line.error, "cannot read " + c.path + ": " + c.error);
        }
    }
}

}  // namespace
