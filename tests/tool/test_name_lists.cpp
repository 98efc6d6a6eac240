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

// Runs the real parser on a test's arguments as main would, with "prog" standing in front as the
// program's name. The pointers handed over point into args, which is gone when this returns, so
// callers may only read what the CommandLine holds as its own copy.
CommandLine parse(std::vector<std::string> args) {
    // Inserted before any pointer is taken, since growing the vector moves its strings and would
    // leave earlier pointers dangling.
    args.insert(args.begin(), "prog");
    std::vector<char *> argv;
    // The parser takes writable char pointers as main gets them. Taking the address of the first
    // character gives one into the string's own buffer, which ends in a null byte even when the
    // string is empty.
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    // The count takes in "prog" but not the closing null pointer, as argc does: two arguments give
    // 3.
    return parse_command_line(static_cast<int>(args.size()), argv.data());
}

// Writes the names with commas between them, so a whole list compares as one string. An empty list
// gives "", which is what the "--groups=" case expects. The comma depends on the text so far being
// empty, so an empty name in front leaves no trace: "" and "A" give "A".
std::string joined(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &n : names) text += (text.empty() ? "" : ",") + n;
    return text;
}

// Gives each test its own temporary folder, so names files written by one test cannot be read by
// another.
class NameListsTest : public testing::Test {
protected:
    void SetUp() override {
        kel_init_key_names();
        dir_ = make_temp_dir("kelconf-names-");
        // A fatal failure here makes GoogleTest skip the test's body, so no test writes its files
        // relative to an empty path.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure there and not by a filesystem
        // exception, so a leftover folder does not fail a test that passed.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // Writes a file into the test's folder and returns its path for use as an argument. Binary
    // mode keeps CR LF and odd bytes exactly as the case spells them. The stream is a temporary
    // closed at the end of its statement, so the text is written out before the parser opens the
    // file. A second call with the same name replaces the first text.
    std::string file(const char *name, const std::string &text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

// Each faulty command line must give its exact message, and the good ones among them must give
// none, so a check that grows too strict fails here too.
TEST_F(NameListsTest, BadNamesAreUsageErrors) {
    // One byte past the limit of 255; the case with 255 bytes shows that the limit itself is still
    // allowed. The expected message holds only the start of this name, followed by dots.
    const std::string long_name(256, 'N');
    const struct {
        std::vector<std::string> args;
        const char *error;  // "" when the lists are good
    } cases[] = {
        {{"--buttons", "LEFT,RIGHT,THROW", "--groups", "MOVE"}, ""},
        {{"--buttons", std::string(255, 'N')}, ""},
        {{"--buttons", "LEFT,,RIGHT"}, "button names: an empty name"},
        {{"--buttons", "LEFT RIGHT"},
         "button names: \"LEFT RIGHT\" is not a name (only letters, digits and _)"},
        {{"--buttons", "P1-FIRE"},
         "button names: \"P1-FIRE\" is not a name (only letters, digits and _)"},
        {{"--buttons", "GR\xc3\x9c\x4e"},
         "button names: \"GR\xc3\x9c\x4e\" is not a name (only letters, digits and _)"},
        {{"--buttons", long_name},
         "button names: NNNNNNNNNNNNNNNNNNNN...: a name is at most 255 bytes"},
        {{"--buttons", "FIRE,JUMP,FIRE"}, "button names: FIRE is listed twice"},
        {{"--groups", "MOVE,MOVE"}, "group names: MOVE is listed twice"},
        {{"--buttons", "KELCONFIG_X"},
         "button names: KELCONFIG_X: a name must not begin with KELCONFIG_ (threshold lines do)"},
        {{"--buttons", "KELK_a"}, "button names: KELK_a is an input name"},
        {{"--groups", "KEL_UNUSED"}, "group names: KEL_UNUSED is an input name"},
        {{"--buttons", "FIRE,MOVE", "--groups", "MOVE"},
         "MOVE is both a button name and a group name"},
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
        // The first character decides: an empty expected error is just the null byte, which counts
        // as false, so the line must be ready to run.
        EXPECT_EQ(line.action, *c.error ? CommandLine::usage_error : CommandLine::run);
        // Checked for good lines as well, where the error must have stayed empty.
        EXPECT_EQ(line.error, c.error);
    }
}

// Shows what replaces what: a repeated option replaces its earlier list, lists and paths may come
// in either order, and after "--" even "--buttons" and "-" are paths.
TEST_F(NameListsTest, OptionsGiveTheListsInOrder) {
    const struct {
        std::vector<std::string> args;
        const char *buttons, *groups;
        // True only when the buttons were named. Giving groups alone leaves it false, and the
        // default buttons stay.
        bool buttons_given;
        std::vector<std::string> paths;
    } cases[] = {
        {{},
         "A_BUTTON,B_BUTTON,C_BUTTON,D_BUTTON,E_BUTTON,UP_BUTTON,RIGHT_BUTTON,DOWN_BUTTON,LEFT_BUTTON,END_BUTTON",
         "AXIS1,AXIS2",
         false,
         {}},
        {{"--buttons", "THROW,GRAB", "game.conf"},
         "THROW,GRAB",
         "AXIS1,AXIS2",
         true,
         {"game.conf"}},
        {{"--buttons=THROW", "--groups="}, "THROW", "", true, {}},
        {{"a.conf", "--groups", "P1_MOVE,P2_MOVE", "b.conf"},
         "A_BUTTON,B_BUTTON,C_BUTTON,D_BUTTON,E_BUTTON,UP_BUTTON,RIGHT_BUTTON,DOWN_BUTTON,LEFT_BUTTON,END_BUTTON",
         "P1_MOVE,P2_MOVE",
         false,
         {"a.conf", "b.conf"}},
        {{"--buttons", "X", "--buttons", "Y"}, "Y", "AXIS1,AXIS2", true, {}},
        {{"--", "--buttons", "-"},
         "A_BUTTON,B_BUTTON,C_BUTTON,D_BUTTON,E_BUTTON,UP_BUTTON,RIGHT_BUTTON,DOWN_BUTTON,"
         "LEFT_BUTTON,END_BUTTON",
         "AXIS1,AXIS2",
         false,
         {"--buttons", "-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine line = parse(c.args);
        // Stops at the first line that does not parse and prints its error, as comparing the lists
        // of a rejected line would tell nothing.
        ASSERT_EQ(line.action, CommandLine::run) << line.error;
        EXPECT_EQ(joined(line.names.buttons), c.buttons);
        EXPECT_EQ(joined(line.names.groups), c.groups);
        EXPECT_EQ(line.names.buttons_given, c.buttons_given);
        EXPECT_EQ(line.paths, c.paths);
        // The library's form: the same names, null-terminated.
        size_t n = 0;
        // The loop ends only at the null pointer, so it depends on the list being closed by one.
        // The comparison of n after it catches a list that ends too early, which the loop alone
        // would pass.
        for (; line.names.button_names()[n] != nullptr; ++n)
            EXPECT_EQ(line.names.buttons[n], line.names.button_names()[n]);
        EXPECT_EQ(n, line.names.buttons.size());
    }
}

// What a names file gave, in one line: the lists, the title and each
// button's label as shown in English and in Japanese, and the pairs of
// buttons that share no context.
std::string summary(const NameLists &names) {
    // Turns a missing text into "-", because building a std::string from a null pointer is
    // undefined. A label given only in Japanese thus shows as "-|" and the text.
    const auto or_none = [](const char *text) { return std::string(text != nullptr ? text : "-"); };
    std::string text = "buttons " + joined(names.buttons) + "; groups " + joined(names.groups);
    if (names.title_in(0) != nullptr || names.title_in(1) != nullptr)
        text += "; title " + or_none(names.title_in(0)) + "|" + or_none(names.title_in(1));
    // A button with no label in either language is left out, so the expected strings name only
    // labelled ones. Labels of groups do not appear: for the P1_MOVE label the case shows only
    // that the line is accepted.
    for (size_t i = 0; i < names.buttons.size(); ++i)
        if (names.button_label(i, 0) != nullptr || names.button_label(i, 1) != nullptr)
            text += "; " + names.buttons[i] + " " + or_none(names.button_label(i, 0)) + "|" +
                    or_none(names.button_label(i, 1));
    // Starting j after i gives each pair once, in list order, and never pairs a button with
    // itself. For buttons B, A and C with B and A apart, the text reads "apart B-A".
    for (size_t i = 0; i < names.buttons.size(); ++i)
        for (size_t j = i + 1; j < names.buttons.size(); ++j)
            if (!share_context(names.button_contexts(), i, j))
                text += "; apart " + names.buttons[i] + "-" + names.buttons[j];
    return text;
}

// The default button names in the form joined() gives them, for cases whose names file lists no
// buttons.
const char kDefaults[] =
    "A_BUTTON,B_BUTTON,C_BUTTON,D_BUTTON,E_BUTTON,UP_BUTTON,RIGHT_BUTTON,DOWN_BUTTON,"
    "LEFT_BUTTON,END_BUTTON";

// One table holds both accepted and rejected files. Accepted ones are compared through summary(),
// so a case checks everything that text shows, including that no unexpected title, label or
// separation turned up.
TEST_F(NameListsTest, NamesFile) {
    const std::string defaults = std::string("buttons ") + kDefaults + "; groups AXIS1,AXIS2";
    const struct {
        const char *what, *text;
        std::string given;  // summary(), or the error after the path when it begins with ":"
    } cases[] = {
        // The first names files mean what they meant.
        {"both lists, comments, commas and CR LF",
         "# Gem Dash's names\r\nbuttons: LEFT RIGHT, THROW  # the throw\r\nbuttons = GRAB\r\n\r\ngroups MOVE\r\n",
         "buttons LEFT,RIGHT,THROW,GRAB; groups MOVE"},
        {"buttons only: the default groups", "buttons P1_LEFT P2_LEFT\n",
         "buttons P1_LEFT,P2_LEFT; groups AXIS1,AXIS2"},
        {"an empty groups line names none", "buttons FIRE\ngroups\n", "buttons FIRE; groups "},
        // Titles and labels.
        {"a title and labels with spaces, quotes and Japanese",
         "title \"Maze Duel: #1, the = duel\"  # a comment\ntitle_ja \"迷路デュエル\"\n"
         "buttons MENU_OK P1_FIRE P2_FIRE\ngroups P1_MOVE\n"
         "label MENU_OK \"Select / confirm\"\nlabel_ja MENU_OK: 決定\n"
         "label = P1_FIRE, Fire # one word needs no quotes\nlabel_ja P1_FIRE \"発射 \\\"1P\\\" \\\\ 右\"\n"
         "label_ja P2_FIRE \"発射 2P\"\nlabel P1_MOVE \"Move (player 1)\"\n",
         "buttons MENU_OK,P1_FIRE,P2_FIRE; groups P1_MOVE; title Maze Duel: #1, the = duel|迷路デュエル; "
         "MENU_OK Select / confirm|決定; P1_FIRE Fire|発射 \"1P\" \\ 右; P2_FIRE -|発射 2P"},
        {"in Japanese the English label stands in for a missing one",
         "buttons JUMP\ntitle Maze\nlabel JUMP Jump\n",
         "buttons JUMP; groups AXIS1,AXIS2; title Maze|Maze; JUMP Jump|Jump"},
        {"a byte order mark; labels of the default names",
         "\xEF\xBB\xBFlabel A_BUTTON \"Jump high\"\n", defaults + "; A_BUTTON Jump high|Jump high"},
        // Contexts.
        {"a button in two contexts, one in none, a group in one",
         "buttons MENU_UP P1_UP P2_UP PAUSE BACK\ngroups P1_MOVE\n"
         "context menu MENU_UP BACK\ncontext play P1_UP P2_UP BACK P1_MOVE\ncontext: pause = P2_UP\n",
         "buttons MENU_UP,P1_UP,P2_UP,PAUSE,BACK; groups P1_MOVE; apart MENU_UP-P1_UP; apart MENU_UP-P2_UP"},
        {"lines of one context add to it",
         "buttons A B C\ncontext menu A\ncontext play B\ncontext menu C\n",
         "buttons A,B,C; groups AXIS1,AXIS2; apart A-B; apart B-C"},
        {"an empty context line adds nothing", "buttons A B\ncontext menu\n",
         "buttons A,B; groups AXIS1,AXIS2"},
        // Each fault names the file and the line.
        {"another keyword", "buttons FIRE\nbutton JUMP\n",
         ":2: a line begins with buttons, groups, title, title_ja, label, label_ja or context, not \"button\""},
        {"a quoted keyword", "\"title\" Maze\n",
         ":1: a line begins with buttons, groups, title, title_ja, label, label_ja or context, not a quoted text"},
        {"nothing named", "# nothing\n\n",
         ": no line names anything (buttons, groups, title, title_ja, label, label_ja or context)"},
        {"a bad name", "buttons FIRE\n\nbuttons FIRE\n", ":3: button names: FIRE is listed twice"},
        {"a bad group name", "groups MOVE KELK_a\n", ":1: group names: KELK_a is an input name"},
        {"a name in both lists", "buttons A MOVE\ngroups MOVE\n",
         ":1: MOVE is both a button name and a group name"},
        {"a quoted name", "buttons FIRE \"JUMP\"\n", ":1: a name is not quoted: \"JUMP\""},
        {"an open quote", "buttons A\ntitle \"Maze\n",
         ":2: a quoted text is not closed on its line"},
        {"a backslash before another character", "title \"C:\\games\"\n",
         ":1: a \\ in quotes stands before \" or \\ only"},
        {"a quote inside a word", "title Maze\"Duel\"\n",
         ":1: a quote stands inside a word (a quoted text begins at a word's start)"},
        {"a word after a closing quote", "title \"Maze\"Duel\n",
         ":1: a closing quote is followed by more of the word"},
        {"spaces without quotes", "title Maze Duel\n",
         ":1: a text of more than one word is written in quotes: title \"...\""},
        {"a colon without quotes", "title Maze:Duel\n",
         ":1: a text of more than one word is written in quotes: title \"...\""},
        {"a label's spaces without quotes", "buttons A\nlabel A Fire button\n",
         ":2: a text of more than one word is written in quotes: label NAME \"...\""},
        {"two texts", "title \"Maze\" \"Duel\"\n",
         ":1: only a comment may follow the text of title"},
        {"no text", "title\n", ":1: after title comes its text"},
        {"a label without its text", "buttons A\nlabel_ja A\n",
         ":2: after label_ja comes its text"},
        {"a label without anything", "label\n", ":1: after label come a name and its text"},
        {"an empty text", "title \"\"\n", ":1: an empty text"},
        {"a byte that is no UTF-8",
         "title \"Gr\xFC\xDF"
         "e\"\n",
         ":1: the text is not UTF-8"},
        {"an overlong form", "title_ja \"\xC0\xAF\"\n", ":1: the text is not UTF-8"},
        {"a surrogate", "title_ja \"\xED\xA0\x80\"\n", ":1: the text is not UTF-8"},
        {"a character cut at the line's end", "title_ja \xE8\xBF\n", ":1: the text is not UTF-8"},
        {"a tab in a text", "title \"Maze\tDuel\"\n", ":1: the text holds a control character"},
        {"a second title", "title Maze\ntitle_ja 迷路\ntitle Duel\n",
         ":3: a second title line (the first is line 1)"},
        {"a second label", "buttons A\nlabel A Fire\nlabel A Shoot\n",
         ":3: A has an English label already (line 2)"},
        {"a second Japanese label", "buttons A\nlabel_ja A 火\nlabel A Fire\nlabel_ja A 炎\n",
         ":4: A has a Japanese label already (line 2)"},
        {"a label of no listed name", "buttons A\nlabel_ja B ボタン\n",
         ":2: B is neither a button name nor a group name"},
        {"a context of no listed name", "buttons A\ncontext menu A B\n",
         ":2: B is neither a button name nor a group name"},
        {"a name twice in one context", "buttons A\ncontext menu A\ncontext menu A\n",
         ":3: A is in context menu already (line 2)"},
        {"a context that is no word", "buttons A\ncontext menu-1 A\n",
         ":2: \"menu-1\" is not a context name (only letters, digits and _)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so its text must be complete in itself.
        const std::string path = file("game.names", c.text);
        const CommandLine line = parse({"--names", path});
        // A summary starts with "buttons", so a leading colon can only mark an error. Most errors
        // go on with a line number; the one for a file that names nothing has a colon and a space,
        // as no single line is at fault.
        if (c.given[0] == ':') {
            // The path is known only at run time, so the table holds the rest of the message: ":2:
            // ..." becomes the path followed by that.
            const std::string expected = path + c.given;
            EXPECT_EQ(line.action, CommandLine::usage_error);
            EXPECT_EQ(line.error, expected);
            // A rejected file has no lists worth comparing.
            continue;
        }
        ASSERT_EQ(line.action, CommandLine::run) << line.error;
        EXPECT_EQ(summary(line.names), c.given);
        // The library's form of the lists: the same names, null-terminated.
        size_t n = 0;
        for (; line.names.button_names()[n] != nullptr; ++n)
            EXPECT_EQ(line.names.buttons[n], line.names.button_names()[n]);
        EXPECT_EQ(n, line.names.buttons.size());
    }
}

// Only a regular file of at most a megabyte is read, and nothing is waited
// for: the library's own open, as the load's.
TEST_F(NameListsTest, NamesFileThatIsNoFileOrTooLarge) {
    const std::string names = "buttons FIRE\n";
    // Padding that brings the whole file to exactly the limit. The 2 stands for the "#" and the
    // line end around the filler, and the names line takes 13 bytes, so the filler is the limit
    // less 15. The names line comes last, so finding FIRE shows that the file was read to its end.
    const std::string comment = "#" + std::string(kNamesFileLimit - names.size() - 2, 'c') + "\n";
    // Guards the sum above: if it were off by one, both limit cases would test the wrong size.
    ASSERT_EQ(comment.size() + names.size(), kNamesFileLimit);
    const std::string at_limit = file("limit.names", comment + names);
    // The extra "#" makes the file one byte larger than the limit, the smallest size that must be
    // refused.
    const std::string past_limit = file("past.names", comment + "#" + names);
    fs::create_directory(dir_ / "folder");
    struct Case {
        std::string what, path, error;  // error: "" when the file is read
    };
    // A vector and not an array, because the device and FIFO cases differ by platform and are
    // added below.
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
    // Opening a FIFO for reading normally blocks until a writer comes. With no writer here, a
    // parser that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nothing writes to it
    cases.push_back({"a FIFO", fifo.string(), "not a regular file"});
    // Reading this to its end would never finish, so it has to be refused for its kind and not
    // after counting bytes.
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

// Options after a names file: the last that gives a kind counts, and what a
// label or context names must still be listed then.
TEST_F(NameListsTest, NamesFileAmongOptions) {
    const std::string first = file(
        "first.names", "title Maze\nbuttons A B\nlabel A Jump\ncontext menu A\ncontext play B\n");
    const std::string second = file("second.names", "title_ja 迷路\nlabel B Fire\n");
    const struct {
        std::vector<std::string> args;
        std::string given;  // summary(), or the error
    } cases[] = {
        {{"--names", first, "--names", second},
         "buttons A,B; groups AXIS1,AXIS2; title Maze|迷路; B Fire|Fire; apart A-B"},
        {{"--names", first, "--buttons", "B,A,C"},
         "buttons B,A,C; groups AXIS1,AXIS2; title Maze|Maze; A Jump|Jump; apart B-A"},
        {{"--names", first, "--buttons", "B"},
         first + ":3: A is neither a button name nor a group name"},
        {{"--buttons", "X", "--names", second},
         second + ":2: B is neither a button name nor a group name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine line = parse(c.args);
        // One comparison serves both outcomes. An expected error begins with a file's path and a
        // summary with "buttons", so neither can pass for the other.
        EXPECT_EQ(line.action == CommandLine::run ? summary(line.names) : line.error, c.given);
    }
}

// A button in no context is in every context; two in contexts clash only
// through one they share, a set of clashing buttons holds every button
// linked to it, and the clash arises with the first button that shares a
// context with one before it.
TEST(Contexts, ClashSets) {
    // The index is the button and the braces hold its contexts: 0 and 1 are in context 0, 2 and 3
    // in context 1, 4 in none, 5 in both of those, and 6 alone in context 2.
    const ButtonContexts contexts = {{0}, {0}, {1}, {1}, {}, {0, 1}, {2}};
    const struct {
        // Button numbers, in the order they are looked at. The expected sets hold positions in
        // this list instead: for buttons 6, 0, 6, 1 the set "0,2@2" means the two entries of
        // button 6, clashing from the second one on.
        std::vector<size_t> buttons;
        const char *sets;  // members, then "@" and where the clash arises
    } cases[] = {
        {{0, 1}, "0,1@1"},
        {{0, 2}, ""},
        {{0, 2, 1, 3}, "0,2@2 1,3@3"},
        {{0, 2, 4}, "0,1,2@2"},  // the button in no context links them
        {{4, 0, 2}, "0,1,2@1"},
        {{2, 0, 5}, "0,1,2@2"},  // the button in both contexts
        {{6, 0, 6, 1}, "0,2@2 1,3@3"},
        {{0, 9}, "0,1@1"},  // beyond the table: no context
        {{}, ""},
    };
    for (const auto &c : cases) {
        // The difference of addresses is the case's index. It works only because c is a reference
        // into the array; a copy would give a meaningless number.
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        std::string sets;
        for (const ClashSet &set : clash_sets(contexts, c.buttons)) {
            std::string one;
            for (const size_t i : set.members) one += (one.empty() ? "" : ",") + std::to_string(i);
            sets += (sets.empty() ? "" : " ") + one + "@" + std::to_string(set.arises);
        }
        // Buttons that clash with nothing form no set, so 0 and 2, which share no context, give an
        // empty string.
        EXPECT_EQ(sets, c.sets);
    }
    EXPECT_TRUE(share_context(contexts, 0, 5));
    EXPECT_TRUE(share_context(contexts, 4, 6));
    // Button 5 is in contexts 0 and 1 and button 6 only in 2. Both are in some context, so the
    // rule for buttons in none does not join them.
    EXPECT_FALSE(share_context(contexts, 5, 6));
    // With an empty table both buttons lie beyond its end and count as being in no context, so
    // they share every one. Without any contexts given, all buttons can therefore clash.
    EXPECT_TRUE(share_context(ButtonContexts(), 0, 1));
}

}  // namespace
