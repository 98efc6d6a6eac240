// The configuration file: the reader's lexical rules and kinds of line, the
// canonical writer, failing streams, and load and save on real files as
// every platform does them.
#include "config_test_support.h"

#include "count_news.h"
#include "kel_programs.h"

// Allocation seam: this program's kel_realloc replaces the library's, so a
// load can meet a table that cannot grow.
namespace {
// Set only around the one read in LoadResultsOfStreams and cleared straight after it, so that the
// other loads in this program can still grow their tables.
bool fail_allocations = false;
}

// It stands outside the unnamed namespace and has C linkage so that the library's calls reach it.
// Returning nullptr without touching ptr is what a failed realloc does: the old block stays valid,
// and a load that stops here must still show the lines it applied before.
extern "C" void *kel_realloc(void *ptr, size_t size) {
    return fail_allocations ? nullptr : std::realloc(ptr, size);
}

namespace {

// Each case reads one text into a freshly started library and checks five things: what was
// printed, the result, the kind of error, the tables afterwards and how the stream was read. The
// expected tables are written as the differences from the start, so "b0=KELK_z,KELK_x" also says
// that no other button, group or threshold moved, and "" that nothing did.
TEST_F(ConfigFile, ReaderRules) {
    // THRESHOULD is the spelling the reader accepts. A case below shows that the usual THRESHOLD
    // stops the load, so correcting the word here would turn the good threshold lines into errors.
    const std::string j0 = "KELCONFIG_JOYSTICK0_THRESHOULD_";
    const std::string j1 = "KELCONFIG_JOYSTICK1_THRESHOULD_";
    // Some values sit just beside a limit. 4294967301 is 2^32 + 5, so a 32-bit wrap would give 5
    // where the clamp gives 2147483647. A word of 255 characters passes and one of 256 stops the
    // load, yet 300 characters after the ninth word do no harm, since that word is not collected.
    // In the case of eight bindings, five and then three fill the button, and both words left
    // over, KELK_i and the unknown NOSUCH, print the message, hence kFull twice.
    const struct {
        const char *name;
        std::string text;
        int32_t result;
        std::string printed;
        std::string changes;
        // The two name lists default to the library's own, so only the cases about longer, shared
        // or repeated names give theirs.
        const char *const *buttons = kel_default_button_names;
        const char *const *groups = kel_default_group_names;
    } cases[] = {
        // Lexical rules.
        {"canonical spacing", "A_BUTTON = KELK_z KELK_x\n", 0, "", "b0=KELK_z,KELK_x"},
        {"equals without blanks", "A_BUTTON=KELK_z=KELK_x\n", 0, "", "b0=KELK_z,KELK_x"},
        {"blanks without equals", "A_BUTTON KELK_z\tKELK_x\n", 0, "", "b0=KELK_z,KELK_x"},
        {"several equals and blanks", "  A_BUTTON == = KELK_z  =-  KELK_x  \n", 0, "",
         "b0=KELK_z,KELK_x"},
        {"CR LF line ends", "A_BUTTON = KELK_z\r\nB_BUTTON = KELK_x\r\n", 0, "",
         "b0=KELK_z b1=KELK_x"},
        {"punctuation, control and high bytes separate words",
         "A_BUTTON,KELK_z;\x01KELK_x\xc3\xa9"
         "KELK_c\x7f\xff"
         "KELK_d.\n",
         0, "", "b0=KELK_z,KELK_x,KELK_c,KELK_d"},
        {"a last line without line end is not applied", "A_BUTTON = KELK_z\nB_BUTTON = KELK_x", 0,
         "", "b0=KELK_z"},
        {"# after a word ends the word and the line",
         "A_BUTTON = KELK_z#KELK_x\nB_BUTTON = KELK_c\n", 0, "", "b0=KELK_z b1=KELK_c"},
        {"# ends a last line", "A_BUTTON = KELK_z # KELK_x", 0, "", "b0=KELK_z"},
        {"a line beginning with # is skipped whole", "# A_BUTTON = KELK_z\n#\nB_BUTTON = KELK_x\n",
         0, "", "b1=KELK_x"},
        {"long text in a comment is not collected",
         "A_BUTTON = KELK_z #" + std::string(300, 'q') + "\nB_BUTTON = KELK_x\n", 0, "",
         "b0=KELK_z b1=KELK_x"},
        {"a word of 255 characters", "A_BUTTON = " + std::string(255, 'a') + " KELK_z\n", 0, "",
         "b0=KELK_z"},
        {"a word of 256 characters stops the load",
         "A_BUTTON = KELK_z\nB_BUTTON = " + std::string(256, 'a') + "\nC_BUTTON = KELK_c\n", -1,
         "Kelmor: too long line read", "b0=KELK_z"},
        {"a word of 256 characters in an unended last line", "A_BUTTON = " + std::string(256, 'a'),
         -1, "Kelmor: too long line read", ""},
        {"only the first nine words of a line count, however long the rest",
         "A_BUTTON" + kAtoH + " KELK_i " + std::string(300, 'x') + " KELK_j\nB_BUTTON = KELK_x\n",
         0, "", kAtoHSet + " b1=KELK_x"},
        {"lines of fewer than two words",
         "A_BUTTON\nA_BUTTON =\n=\n\n" + j0 + "UP\nKELCONFIG_JOYSTICK2_THRESHOULD_UP\nKELCONFIG_\n",
         0, "", ""},
        {"an empty file", "", 0, "", ""},
        {"names compare with case",
         "a_button = KELK_z\nA_BUTTON = kelk_z KELK_X\naxis1 = KELK_w KELK_d KELK_s KELK_a\n", 0,
         "", ""},
        {"a first word in neither list",
         "F_BUTTON = KELK_f\nKELK_z = KELK_x\nAXIS = KELK_w KELK_d KELK_s KELK_a\n", 0, "", ""},

        // Threshold lines.
        {"the eight threshold keys",
         j0 + "RIGHT=1\n" + j0 + "LEFT=2\n" + j0 + "UP=3\n" + j0 + "DOWN=4\n" + j1 + "RIGHT=5\n" +
             j1 + "LEFT=6\n" + j1 + "UP=7\n" + j1 + "DOWN=8\n",
         0, "", "j0R=1 j0L=2 j0U=3 j0D=4 j1R=5 j1L=6 j1U=7 j1D=8"},
        {"a blank instead of =", j1 + "DOWN 200\n", 0, "", "j1D=200"},
        {"a minus sign is dropped", j0 + "LEFT=-3000\n", 0, "", "j0L=3000"},
        {"letters after the direction and after the digits", j1 + "UPWARDS=12abc\n", 0, "",
         "j1U=12"},
        {"a value beginning with a letter or _ is 0", j0 + "UP=abc\n" + j0 + "DOWN=_7\n", 0, "",
         "j0U=0 j0D=0"},
        {"words after the value are ignored", j0 + "UP = 5 6 KELK_a\n", 0, "", "j0U=5"},
        {"values beyond 32 bits clamp to 2147483647",
         j0 + "RIGHT=2147483647\n" + j0 + "LEFT=2147483648\n" + j0 + "UP=-2147483648\n" + j0 +
             "DOWN=99999999999999999999999999\n" + j1 + "LEFT=4294967301\n" + j1 +
             "RIGHT=00000000000000000000042\n",
         0, "",
         "j0R=2147483647 j0L=2147483647 j0U=2147483647 j0D=2147483647 j1R=42 j1L=2147483647"},
        {"joystick 2 stops the load",
         "A_BUTTON = KELK_z\nKELCONFIG_JOYSTICK2_THRESHOULD_UP=5\n" + j0 +
             "UP=5\nB_BUTTON = KELK_x\n",
         -1, "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK2_THRESHOULD_UP", "b0=KELK_z"},
        {"the prefix alone with a value", "KELCONFIG_ = 5\n", -1,
         "Kelmor: invalid KELCONFIG: KELCONFIG_", ""},
        {"a direction in lower case", j0 + "up=5\n", -1,
         "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK0_THRESHOULD_up", ""},
        {"THRESHOLD spelled the usual way", "KELCONFIG_JOYSTICK0_THRESHOLD_UP=5\n", -1,
         "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK0_THRESHOLD_UP", ""},

        // Group lines.
        {"key names and button names mixed", "AXIS2 = KELK_w RIGHT_BUTTON KELJ1_DOWN LEFT_BUTTON\n",
         0, "", "g1=KELK_w,6,KELJ1_DOWN,8"},
        {"a later group line replaces the entries",
         "AXIS1 = KELK_w KELK_d KELK_s KELK_a\n" + kArrows, 0, "", kArrowsSet},
        {"three further words", kArrows + "AXIS1 = KELK_w KELK_d KELK_s\n", 0, "", kArrowsSet},
        {"five further words", kArrows + "AXIS1 = KELK_w KELK_d KELK_s KELK_a KELK_b\n", 0, "",
         kArrowsSet},
        {"an unknown name among the four", kArrows + "AXIS1 = KELK_w NOSUCH KELK_s KELK_a\n", 0, "",
         kArrowsSet},
        {"KEL_UNUSED among the four", kArrows + "AXIS1 = KELK_w KELK_d KEL_UNUSED KELK_a\n", 0, "",
         kArrowsSet},
        {"a button name in the wrong case", kArrows + "AXIS1 = KELK_w up_button KELK_s KELK_a\n", 0,
         "", kArrowsSet},

        // Button lines.
        {"unknown names add nothing, known ones are added",
         "C_BUTTON = NOSUCHKEY KELK_c kelk_d KEL_UNUSED KELK_e\n", 0, "", "b2=KELK_c,KELK_e"},
        {"every kind of input name",
         "END_BUTTON = KELK_WORLD_95 KELJ2_BUTTON19 KELJ1_LEFT KELM_BUTTONWHEELDOWN KELE_QUIT KELK_UNDO\n",
         0, "",
         "b9=KELK_WORLD_95,KELJ2_BUTTON19,KELJ1_LEFT,KELM_BUTTONWHEELDOWN,KELE_QUIT,KELK_UNDO"},
        {"bindings append across lines up to eight",
         "A_BUTTON = KELK_a KELK_b KELK_c KELK_d KELK_e\nA_BUTTON = KELK_f KELK_g KELK_h KELK_i NOSUCH\n",
         0, kFull + kFull, kAtoHSet},
        {"a longer button list grows the user-button table", "B11 = KELK_l\n", 0, "",
         "buttons=20 b11=KELK_l", kTwelveButtons},
        {"a longer group list grows the group table", "AXIS3 = KELK_k KELK_l KELK_j KELK_h\n", 0,
         "", "groups=4 g2=KELK_k,KELK_l,KELK_j,KELK_h", kel_default_button_names, kThreeGroups},
        {"a group name wins over a button name; the first of equal names counts",
         "SAME = KELK_a KELK_b KELK_c KELK_d\nTWICE = KELK_z\nAXIS1 = TWICE KELK_b KELK_c KELK_d\n",
         0, "", "b1=KELK_z g0=KELK_a,KELK_b,KELK_c,KELK_d", kSharedButtons, kSharedGroups},
    };
    // The tables are started again for every case because a load adds to what is there; without
    // that, the bindings of one case would show up in the changes of the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        TestStream in(c.text);
        int32_t result = 0;
        // The result is carried out of the lambda in a variable, so the messages and the return
        // value of the same single call can both be checked.
        EXPECT_EQ(printed_by([&] { result = kel_read_config(in.rw(), c.buttons, c.groups); }),
                  c.printed);
        EXPECT_EQ(result, c.result);
        // Every failing text in this table is a matter of format. The other errors, of reading and
        // of memory, are met in LoadResultsOfStreams.
        EXPECT_EQ(kel_last_load_error(), c.result == 0 ? KEL_LOAD_OK : KEL_LOAD_BAD_FORMAT);
        EXPECT_EQ(changes(), c.changes);
        EXPECT_TRUE(in.state.single_byte_reads);
        // A load that succeeds has read the text to its last byte, also where that last line was
        // not applied. One that stopped may leave the rest unread, so its position is not
        // compared.
        if (c.result == 0) {
            EXPECT_EQ(in.state.read_pos, c.text.size());
        }
    }
}

// Each example: the file, its canonical form and the tables it gives.
TEST_F(ConfigFile, ExampleFilesRoundTrip) {
    // A canonical file names itself as its own canonical form: written.conf must come back byte
    // for byte. The hand-written one may differ in layout from its expected file, but must give
    // the tables listed.
    const struct {
        const char *input, *canonical;
        std::string changes;
    } cases[] = {
        {"written.conf", "written.conf",
         "b0=KELK_z,KELJ1_BUTTON0 b1=KELK_x b5=KELK_UP,KELJ1_UP g0=KELK_UP,KELK_RIGHT,KELK_DOWN,KELK_LEFT "
         "g1=5,6,7,8"},
        {"hand_written.conf", "hand_written.expected.conf",
         "b0=KELK_z,KELK_x b1=KELK_LCTRL b2=KELK_c g0=5,6,7,8 j0L=3000 j1U=12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        ASSERT_EQ(kel_init(), 0);
        const std::string canonical = read_file(kData / c.canonical);
        // An empty text here would leave nothing to compare the saved file with, so the test stops
        // before it goes on.
        ASSERT_FALSE(canonical.empty());
        const std::string input = (kData / c.input).string();
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(kel_load_config_default_names(input.c_str()), 0); }),
                  "");
        EXPECT_EQ(changes(), c.changes);

        // The save goes to the test's own folder, so the example files under kData are left as
        // they are.
        const fs::path saved = dir_.path() / "key.conf";
        EXPECT_EQ(printed_by(
                      [&] { EXPECT_EQ(kel_save_config_default_names(saved.string().c_str()), 0); }),
                  "");
        // The saved file and the text from written() must both equal the canonical form, so saving
        // to a path and writing to a stream cannot drift apart.
        EXPECT_EQ(read_file(saved), canonical);
        EXPECT_EQ(written(), canonical);

        // The canonical form reads back to the same tables.
        ASSERT_EQ(kel_init(), 0);
        // This load passes the default lists itself where the first one used
        // kel_load_config_default_names, so the two calls are also held to the same result. The
        // kel_init before it matters: without it each binding would be appended a second time.
        EXPECT_EQ(kel_load_config(saved.string().c_str(), kel_default_button_names,
                                  kel_default_group_names),
                  0);
        EXPECT_EQ(changes(), c.changes);
    }
}

// Here the tables are built by calls, not by a load, so a mistake that reader and writer share,
// and that a round trip would hide, still shows against the file.
TEST_F(ConfigFile, WriterGivesTheExampleFile) {
    set_example_tables();
    EXPECT_EQ(written(), read_file(kData / "written.conf"));
}

// Each case fills a fresh library through its setup, then compares the whole text written and the
// messages printed. The eight threshold lines follow in every case, even when no button or group
// has anything to write.
TEST_F(ConfigFile, WriterCanonicalForm) {
    // With these lengths the group line of the last case, which names the button three times, runs
    // to 1500 + 3 + 3 * 2001 + 6 = 7512 characters before its line end. A line built in a buffer
    // of a few thousand characters would be cut.
    const std::string long_button(2000, 'L');
    const std::string long_group(1500, 'G');
    const char *const long_buttons[] = {long_button.c_str(), nullptr};
    const char *const long_groups[] = {long_group.c_str(), nullptr};
    std::vector<std::string> group_names;
    for (int g = 0; g < 12; ++g) group_names.push_back("G" + std::to_string(g));
    // The pointers are taken only when group_names is complete: a push_back that moves the strings
    // to new memory would leave earlier c_str() pointers dangling. The same order is kept wherever
    // this file builds a list, and a null pointer ends each of them.
    std::vector<const char *> twelve_groups;
    for (const std::string &name : group_names) twelve_groups.push_back(name.c_str());
    twelve_groups.push_back(nullptr);

    // setup is a plain function pointer, so its lambdas cannot capture anything and work on the
    // library's global tables alone. Names such as twelve_groups go in through the buttons and
    // groups fields instead.
    const struct {
        const char *name;
        void (*setup)();
        std::string text;
        const char *const *buttons = kel_default_button_names;
        const char *const *groups = kel_default_group_names;
        std::string printed = "";
    } cases[] = {
        {"a fresh library writes the eight threshold lines", [] {}, kStartThresholds},
        {"eight bindings in order",
         [] {
             // The codes are added from h down to a, so a writer that sorted the bindings would
             // fail: the order in the table is the order in the file.
             for (int32_t code : {KELK_h, KELK_g, KELK_f, KELK_e, KELK_d, KELK_c, KELK_b, KELK_a})
                 kel_add_binding(9, code);
         },
         "END_BUTTON = KELK_h KELK_g KELK_f KELK_e KELK_d KELK_c KELK_b KELK_a\n" +
             kStartThresholds},
        {"bindings without a key name, written straight into the table, are named and left out",
         [] {
             // kel_add_binding refuses a code without a name, so the only way to bring one into
             // the table is to store it directly. Button 0 keeps its one named key; button 1 has
             // none left, yet its line is still written as "B_BUTTON =", since the button does
             // have a binding.
             kel_bindings[0][0] = 0;
             kel_bindings[0][1] = -1;
             kel_add_binding(0, KELK_a);
             kel_bindings[1][0] = -298;
         },
         "A_BUTTON = KELK_a\nB_BUTTON =\n" + kStartThresholds, kel_default_button_names,
         kel_default_group_names,
         "Kelmor: binding 0 of user button 0 has no name: not saved\n"
         "Kelmor: binding -1 of user button 0 has no name: not saved\n"
         "Kelmor: binding -298 of user button 1 has no name: not saved\n"},
        {"user buttons beyond the name list are not written",
         [] {
             // Twelve names cover the buttons 0 to 11. Button 1 is written as B1, while button 15
             // has no name to stand under and is passed over without a message.
             kel_add_binding(1, KELK_b);
             kel_add_binding(15, KELK_p);
         },
         "B1 = KELK_b\n" + kStartThresholds, kTwelveButtons},
        {"a group naming a user button beyond the named ones is named and left out whole",
         [] {
             // The ten default names cover the buttons 0 to 9, so 12 in entry 1 and 10 in entry 3
             // cannot be written. Entries count from 0. One such entry drops the whole group,
             // because the reader takes a group line only with four known names.
             kel_set_group(0, KELK_a, 12, KELK_b, KELK_c);
             kel_set_group(1, 9, KELK_UP, KELK_DOWN, 10);
         },
         kStartThresholds, kel_default_button_names, kel_default_group_names,
         "Kelmor: group 0 names no input or user button in entry 1: not saved\n"
         "Kelmor: group 1 names no input or user button in entry 3: not saved\n"},
        {"the button names counted stop at the table's end",
         [] {
             kel_set_group(0, 9, 10, KELK_a, KELK_b);  // 12 names but 10 user buttons
             // The entries 9 and 0 lie within both the list and the table, so this group is
             // written, as B9 B0, although the one before it was refused.
             kel_set_group(1, 9, 0, KELK_a, KELK_b);
         },
         "AXIS2 = B9 B0 KELK_a KELK_b\n" + kStartThresholds, kTwelveButtons,
         kel_default_group_names,
         "Kelmor: group 0 names no input or user button in entry 1: not saved\n"},
        {"a group entry without a key name leaves the group out",
         [] { kel_set_group(1, KELK_a, -1, KELK_b, KELK_c); }, kStartThresholds,
         kel_default_button_names, kel_default_group_names,
         "Kelmor: group 1 names no input or user button in entry 1: not saved\n"},
        {"incomplete groups are left out, every complete one is written",
         [] {
             // Key codes fall as the digits rise, so KELK_0 - g gives KELK_0 to KELK_9 for the
             // first ten groups, then KELK_COLON and KELK_SEMICOLON. Every line thus has a first
             // key of its own, and a group written in the wrong place would show.
             for (int32_t g = 0; g < 12; ++g) kel_set_group(g, KELK_0 - g, KELK_a, KELK_b, KELK_c);
             // An entry still unset makes group 4 incomplete. It is left out without a message,
             // unlike an entry without a name, and the groups after it are still written: G5
             // follows G3.
             kel_set_group(4, KEL_UNUSED, KELK_a, KELK_b, KELK_c);
         },
         "G0 = KELK_0 KELK_a KELK_b KELK_c\nG1 = KELK_1 KELK_a KELK_b KELK_c\nG2 = KELK_2 KELK_a KELK_b KELK_c\n"
         "G3 = KELK_3 KELK_a KELK_b KELK_c\nG5 = KELK_5 KELK_a KELK_b KELK_c\nG6 = KELK_6 KELK_a KELK_b KELK_c\n"
         "G7 = KELK_7 KELK_a KELK_b KELK_c\nG8 = KELK_8 KELK_a KELK_b KELK_c\nG9 = KELK_9 KELK_a KELK_b KELK_c\n"
         "G10 = KELK_COLON KELK_a KELK_b KELK_c\nG11 = KELK_SEMICOLON KELK_a KELK_b KELK_c\n" +
             kStartThresholds,
         kel_default_button_names, twelve_groups.data()},
        {"thresholds in decimal with their sign",
         [] {
             // The writer keeps the sign, but the reader drops it: a line with -5 would be read
             // back as 5. Negative thresholds therefore do not survive a save and a load, and are
             // checked here in the text alone.
             kel_set_threshold(0, -5, KEL_DIR_RIGHT);
             kel_set_threshold(0, INT32_MIN, KEL_DIR_LEFT);
             kel_set_threshold(1, INT32_MAX, KEL_DIR_UP);
             kel_set_threshold(1, 0, KEL_DIR_DOWN);
         },
         "KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=-5\nKELCONFIG_JOYSTICK0_THRESHOULD_LEFT=-2147483648\n"
         "KELCONFIG_JOYSTICK0_THRESHOULD_UP=8192\nKELCONFIG_JOYSTICK0_THRESHOULD_DOWN=8192\n"
         "KELCONFIG_JOYSTICK1_THRESHOULD_RIGHT=8192\nKELCONFIG_JOYSTICK1_THRESHOULD_LEFT=8192\n"
         "KELCONFIG_JOYSTICK1_THRESHOULD_UP=2147483647\nKELCONFIG_JOYSTICK1_THRESHOULD_DOWN=0\n"},
        {"long names are never cut",
         [] {
             // The long button name has to appear in two places, at the head of its own line and
             // as an entry of the group, and be whole in both.
             kel_add_binding(0, KELK_a);
             kel_set_group(0, 0, 0, 0, KELK_z);
         },
         long_button + " = KELK_a\n" + long_group + " = " + long_button + " " + long_button + " " +
             long_button + " KELK_z\n" + kStartThresholds,
         long_buttons, long_groups},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        c.setup();
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(written(c.buttons, c.groups), c.text); }), c.printed);
    }
}

// The stream takes only as many bytes as its budget. The full text is written once without a
// limit, and each cut-off attempt is then compared with its beginning.
TEST_F(ConfigFile, WriterReportsAShortWrite) {
    set_example_tables();
    const std::string full = written();
    // This is where the first threshold line begins, so five bytes more end the budget inside its
    // key, after "KELCO".
    const size_t thresholds_start = full.find("KELCONFIG_");
    const struct {
        const char *name;
        size_t budget;
        // The stream can fail in two ways, by taking fewer bytes than asked or by returning -1.
        // The two cases with a budget of 10 end at the same place, after "A_BUTTON =", and must
        // give the same outcome.
        bool report_error;
    } cases[] = {
        {"the first write", 0, false},
        {"inside a button line", 10, false},
        {"a write that reports -1", 10, true},
        {"inside the threshold lines", thresholds_start + 5, false},
        {"one byte short at the end", full.size() - 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestStream out;
        out.state.budget = c.budget;
        out.state.report_error = c.report_error;
        EXPECT_EQ(kel_write_config(out.rw(), kel_default_button_names, kel_default_group_names),
                  -1);
        // It stops there: what went in is a true beginning of the file.
        EXPECT_EQ(out.state.writes_after_failure, 0);
        // With a budget of 0 this expects an empty text. The other cases expect exactly the bytes
        // that fitted, with nothing skipped or repeated.
        EXPECT_EQ(out.state.text, full.substr(0, c.budget));
    }
    // A budget of exactly the file's length must succeed. Together with the case one byte short,
    // this shows that the writer asks for no byte beyond the text.
    TestStream exact;
    exact.state.budget = full.size();
    EXPECT_EQ(kel_write_config(exact.rw(), kel_default_button_names, kel_default_group_names), 0);
    EXPECT_EQ(exact.state.text, full);
}

TEST_F(ConfigFile, LoadFailuresAndRepeatedLoads) {
    const fs::path path = dir_.path() / "key.conf";
    int32_t result = 0;
    // A path where no file exists gives -1 without a message and leaves the tables as they were,
    // so a first start without a file prints nothing.
    EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(path.string().c_str()); }),
              "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(changes(), "");

    // Loading adds to the tables: twice gives each binding twice, up to eight.
    write_file(
        path,
        "A_BUTTON = KELK_a KELK_b KELK_c KELK_d KELK_e\nAXIS1 = KELK_w KELK_d KELK_s KELK_a\n"
        "KELCONFIG_JOYSTICK0_THRESHOULD_UP=100\n");
    EXPECT_EQ(
        printed_by([&] { EXPECT_EQ(kel_load_config_default_names(path.string().c_str()), 0); }),
        "");
    // After the first load button 0 holds five keys, so a, b and c still fit and d and e are
    // refused, each with its message. The load returns 0 all the same: a full button does not stop
    // it. The group and the threshold are replaced, not added to, so they look the same after both
    // loads.
    EXPECT_EQ(
        printed_by([&] { EXPECT_EQ(kel_load_config_default_names(path.string().c_str()), 0); }),
        kFull + kFull);
    EXPECT_EQ(
        changes(),
        "b0=KELK_a,KELK_b,KELK_c,KELK_d,KELK_e,KELK_a,KELK_b,KELK_c g0=KELK_w,KELK_d,KELK_s,KELK_a j0U=100");

    // A load that stops on an error still returns -1 through the file.
    write_file(path, "B_BUTTON = KELK_x\nKELCONFIG_JOY=1\nC_BUTTON = KELK_c\n");
    EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(path.string().c_str()); }),
              "Kelmor: invalid KELCONFIG: KELCONFIG_JOY");
    EXPECT_EQ(result, -1);
    // The line before the bad one has been applied and the line after it has not, so a caller that
    // gets -1 may be left with half a file in its tables.
    EXPECT_EQ(kel_bindings[1][0], KELK_x);
    EXPECT_EQ(kel_bindings[2][0], KEL_UNUSED);
}

// Loads that cannot finish: what stopped them, and that the lines before
// stay applied while nothing after is read.
TEST_F(ConfigFile, LoadResultsOfStreams) {
    // The lines are chosen so that the name lists decide what has to grow. B11 is known only to
    // the twelve-button list and needs more than ten buttons; AXIS3 is known only to the
    // three-group list and needs a third group. With the default lists both lines are ignored and
    // C_BUTTON counts instead, so nothing grows.
    const std::string text =
        "AXIS1 = KELK_w KELK_d KELK_s KELK_a\nB11 = KELK_l\nAXIS3 = KELK_k KELK_l KELK_j KELK_h\nC_BUTTON = KELK_c\n";
    // A failure at this offset comes right after the first line end, and one three bytes later
    // after "B11" has been read. In both cases the first line stays and the begun one leaves no
    // trace.
    const size_t second_line = text.find("B11");
    const struct {
        const char *name;
        // The offset of the byte at which reading fails. SIZE_MAX lies beyond the text, so the
        // read does not fail.
        size_t fail_read_at;
        bool no_memory;
        const char *const *buttons;
        const char *const *groups;
        int32_t error;
        std::string printed, changes;
    } cases[] = {
        {"read to the end", SIZE_MAX, false, kTwelveButtons, kThreeGroups, KEL_LOAD_OK, "",
         "buttons=20 groups=4 b11=KELK_l g0=KELK_w,KELK_d,KELK_s,KELK_a g2=KELK_k,KELK_l,KELK_j,KELK_h"},
        {"a read error on the first byte", 0, false, kTwelveButtons, kThreeGroups,
         KEL_LOAD_UNREADABLE, "", ""},
        {"a read error in the middle", second_line + 3, false, kTwelveButtons, kThreeGroups,
         KEL_LOAD_UNREADABLE, "", "g0=KELK_w,KELK_d,KELK_s,KELK_a"},
        {"a read error right after a line end", second_line, false, kTwelveButtons, kThreeGroups,
         KEL_LOAD_UNREADABLE, "", "g0=KELK_w,KELK_d,KELK_s,KELK_a"},
        {"the user-button table cannot grow", SIZE_MAX, true, kTwelveButtons, kThreeGroups,
         KEL_LOAD_NO_MEMORY, "Kelmor: out of memory\n", "g0=KELK_w,KELK_d,KELK_s,KELK_a"},
        {"the group table cannot grow", SIZE_MAX, true, kel_default_button_names, kThreeGroups,
         KEL_LOAD_NO_MEMORY, "Kelmor: out of memory\n", "g0=KELK_w,KELK_d,KELK_s,KELK_a"},
        {"no growth needed: no memory is asked for", SIZE_MAX, true, kel_default_button_names,
         kel_default_group_names, KEL_LOAD_OK, "", "b2=KELK_c g0=KELK_w,KELK_d,KELK_s,KELK_a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        TestStream in(text);
        in.state.fail_read_at = c.fail_read_at;
        int32_t result = 0;
        // Memory is withheld for the read alone. kel_init has already run, and the flag is cleared
        // before any check, so the next case starts with a kel_realloc that works.
        fail_allocations = c.no_memory;
        const std::string printed =
            printed_by([&] { result = kel_read_config(in.rw(), c.buttons, c.groups); });
        fail_allocations = false;
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(result, c.error == KEL_LOAD_OK ? 0 : -1);
        EXPECT_EQ(kel_last_load_error(), c.error);
        // Lines before the stop stay applied; nothing after it does.
        EXPECT_EQ(changes(), c.changes);
        // This picks the cases stopped by a lack of memory. The load ends at the line whose table
        // could not grow, B11 or AXIS3, so at least the C_BUTTON line must still be unread.
        if (c.error != KEL_LOAD_OK && c.fail_read_at == SIZE_MAX) {
            EXPECT_LT(in.state.read_pos, text.size());
        }
    }
    // The two null arguments are told apart: a null stream counts as unreadable, a null path as no
    // file.
    EXPECT_EQ(kel_read_config(nullptr, kel_default_button_names, kel_default_group_names), -1);
    EXPECT_EQ(kel_last_load_error(), KEL_LOAD_UNREADABLE);
    EXPECT_EQ(kel_load_config(nullptr, kel_default_button_names, kel_default_group_names), -1);
    EXPECT_EQ(kel_last_load_error(), KEL_LOAD_NO_FILE);
    // Each load sets the result afresh.
    TestStream ok("A_BUTTON = KELK_a\n");
    // The error before this was KEL_LOAD_NO_FILE, so reading KEL_LOAD_OK afterwards shows that a
    // good load clears what an earlier one left.
    EXPECT_EQ(kel_read_config(ok.rw(), kel_default_button_names, kel_default_group_names), 0);
    EXPECT_EQ(kel_last_load_error(), KEL_LOAD_OK);
}

// A game's load, with its few dozen names, allocates nothing, so it cannot
// fail for memory; only longer lists are indexed.
TEST_F(ConfigFile, ShortNameListsAreReadWithoutAllocating) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("N" + std::to_string(i));
    // The limit lies between 32 and 33 names: 32 is the longest list read without an allocation,
    // 33 the shortest that is indexed.
    const struct {
        int32_t names;
        bool allocates;
    } cases[] = {{10, false}, {32, false}, {33, true}, {40, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names);
        std::vector<const char *> list;
        for (int32_t i = 0; i < c.names; ++i) list.push_back(names[i].c_str());
        list.push_back(nullptr);
        ASSERT_EQ(kel_init(), 0);
        // The table gets one place for each name beforehand, so its size after the load is c.names
        // in every case.
        ASSERT_EQ(kel_resize_buttons(c.names), 0);
        TestStream in(
            "N0 = KELK_a\nN9 = KELK_b\nAXIS1 = N0 N9 KELK_c KELK_d\nKELCONFIG_JOYSTICK0_THRESHOULD_UP=1\n");
        // Only the read itself is counted. The list, the stream and the test's own strings also
        // use new, so they are made before the switch is set, and it is cleared before the first
        // check.
        news = 0;
        counting_news = true;
        const int32_t result = kel_read_config(in.rw(), list.data(), kel_default_group_names);
        counting_news = false;
        EXPECT_EQ(result, 0);
        // Only whether anything was allocated is compared, not how often, so the index may change
        // its way of building without breaking the test.
        EXPECT_EQ(news > 0, c.allocates);
        // Ten buttons is the size a fresh library has, so changes() names no size for it; the
        // other cases begin with one, such as "buttons=33 ".
        const std::string size = c.names == 10 ? "" : "buttons=" + std::to_string(c.names) + " ";
        EXPECT_EQ(changes(), size + "b0=KELK_a b9=KELK_b g0=0,9,KELK_c,KELK_d j0U=1");
    }
}

// Tables built through the calls survive a save and a load unchanged, and a
// second save gives the same bytes: twelve groups of keys and user buttons,
// 23 user buttons of a custom list, and a nameless code that was refused.
TEST_F(ConfigFile, SaveLoadSaveIsByteIdentical) {
    std::vector<std::string> button_names, group_names;
    for (int b = 0; b < 23; ++b) button_names.push_back("ACTION_" + std::to_string(b));
    for (int g = 0; g < 12; ++g) group_names.push_back("MOVE_" + std::to_string(g));
    std::vector<const char *> buttons, groups;
    for (const std::string &name : button_names) buttons.push_back(name.c_str());
    for (const std::string &name : group_names) groups.push_back(name.c_str());
    buttons.push_back(nullptr);
    groups.push_back(nullptr);

    // The size is set to exactly 23, which the doubling from 10 would not give; the comparison
    // after the load has to allow for that.
    ASSERT_EQ(kel_resize_buttons(23), 0);
    for (int32_t b = 0; b < 23; ++b) {
        // Button b gets b % 8 + 1 bindings, so every count from 1 to 8 occurs. The remainder by 26
        // keeps the codes within the run of letters: b = 22 and k = 6 give 28 % 26 = 2, thus
        // KELK_a - 2.
        for (int k = 0; k <= b % KEL_MAX_BINDINGS; ++k)
            ASSERT_EQ(kel_add_binding(b, KELK_a - (b + k) % 26), 0);
        // The first binding is then replaced by a joystick input, so keys and joystick names share
        // a line. Even buttons get a numbered joystick button (b = 22 gives KELJ1_BUTTON0 + 2),
        // odd ones KELJ2_UP.
        ASSERT_EQ(kel_set_binding(b, 0, b % 2 == 0 ? KELJ1_BUTTON0 + b % 20 : KELJ2_UP), 0);
    }
    // Button 3 holds four bindings at this point, so the refusal is due to the code and not to a
    // full button. Had either nameless code reached the table, the save below would print a
    // message, and it is expected to print none.
    EXPECT_EQ(printed_by([] { EXPECT_EQ(kel_add_binding(3, -1), -1); }),
              "Kelmor: input code -1 has no name\n");
    EXPECT_EQ(printed_by([] { EXPECT_EQ(kel_set_binding(4, 1, -298), -1); }),
              "Kelmor: input code -298 has no name\n");
    // The entries mix user buttons and inputs: g = 3 gives button 3, KELJ1_RIGHT - 30, button 19
    // and KELM_BUTTONLEFT - 3. The third entry runs from 22 down to 11, all below 23, so each
    // button named has a name in the list.
    for (int32_t g = 0; g < 12; ++g)
        kel_set_group(g, g % 3 == 0 ? g : KELK_UP, KELJ1_RIGHT - 30 * (g % 2), 22 - g,
                      KELM_BUTTONLEFT - g % 5);
    kel_set_threshold(1, 12345, KEL_DIR_LEFT);
    // Taken before the save, this is the state the loaded tables are measured against.
    const std::string tables = changes();

    const fs::path path = dir_.path() / "key.conf";
    EXPECT_EQ(printed_by([&] {
                  EXPECT_EQ(kel_save_config(path.string().c_str(), buttons.data(), groups.data()),
                            0);
              }),
              "");
    const std::string first = read_file(path);
    // One line for each of the 23 buttons and 12 groups and the eight thresholds make 43, so
    // nothing was left out and no line was broken in two.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 23 + 12 + 8);

    ASSERT_EQ(kel_init(), 0);
    ASSERT_EQ(kel_load_config(path.string().c_str(), buttons.data(), groups.data()), 0);
    // The load grows the table by doubling from 10, where the game resized it.
    EXPECT_EQ(changes(), "buttons=40" + tables.substr(tables.find(' ')));
    // The table now has 40 places and the list still 23 names. The places beyond the names are
    // empty and must add nothing, or the bytes would differ from the first save.
    EXPECT_EQ(kel_save_config(path.string().c_str(), buttons.data(), groups.data()), 0);
    EXPECT_EQ(read_file(path), first);
}

// A game's own defaults under a file: load into a fresh library, then fill
// in what the file left out.  Thresholds set before the load stand where the
// file has no line.
TEST_F(ConfigFile, TheFileOverTheGamesDefaults) {
    std::vector<std::string> names;
    for (int b = 0; b < 23; ++b) names.push_back("ACTION_" + std::to_string(b));
    std::vector<const char *> buttons;
    for (const std::string &name : names) buttons.push_back(name.c_str());
    buttons.push_back(nullptr);
    const char *const groups[] = {"PLAYER1", "PLAYER2", nullptr};
    const fs::path path = dir_.path() / "key.conf";
    // The file speaks of the first and the last button, the second group and one threshold.
    // Everything else has to come from the game.
    write_file(
        path,
        "ACTION_0 = KELK_x\nACTION_22 = KELJ2_BUTTON3 KELK_END\nPLAYER2 = KELK_w KELK_d KELK_s KELK_a\n"
        "KELCONFIG_JOYSTICK0_THRESHOULD_UP=3000\n");

    ASSERT_EQ(kel_init(), 0);
    // Sized before the load, the table already has room for ACTION_22 and stays at 23. Without
    // this call the load would double it from 10 to 40.
    ASSERT_EQ(kel_resize_buttons(23), 0);
    kel_set_threshold(0, 20000, KEL_DIR_DOWN);  // the game's own, kept where the file is silent
    ASSERT_EQ(kel_load_config(path.string().c_str(), buttons.data(), groups), 0);
    EXPECT_EQ(kel_button_count, 23);
    // The defaults are filled in after the load because a load appends: a key set before it would
    // stay beside the file's own. Only buttons still without a binding get one, so ACTION_0 keeps
    // KELK_x alone.
    for (int32_t b = 0; b < 23; ++b)
        if (kel_binding_count(b) == 0) {
            ASSERT_EQ(kel_add_binding(b, KELK_a - b), 0);
        }
    // PLAYER1 has no line in the file and gets the arrow keys. PLAYER2 was given all four entries,
    // so its call is skipped and KELK_w stays first.
    if (!kel_group_complete(0)) kel_set_group_arrows(0);
    if (!kel_group_complete(1)) kel_set_group_joystick2(1);

    EXPECT_EQ(kel_bindings[0][0], KELK_x);
    EXPECT_EQ(kel_binding_count(0), 1);
    EXPECT_EQ(kel_bindings[1][0], KELK_a - 1);
    EXPECT_EQ(kel_bindings[21][0], KELK_a - 21);
    EXPECT_EQ(kel_bindings[22][0], KELJ2_BUTTON3);
    EXPECT_EQ(kel_bindings[22][1], KELK_END);
    EXPECT_EQ(kel_groups[0][0], KELK_UP);
    EXPECT_EQ(kel_groups[1][0], KELK_w);
    // The first index is the joystick. For joystick 0, up is the negative side of axis 1 and down
    // its positive side, so the file's 3000 and the game's 20000 land in different arrays.
    // Joystick 1 was touched by neither and keeps the starting 8192.
    EXPECT_EQ(kel_neg_threshold[0][1], 3000);
    EXPECT_EQ(kel_pos_threshold[0][1], 20000);
    EXPECT_EQ(kel_neg_threshold[1][0], 8192);
}

// The list has 5001 names, with the repeated N17 at index 5000. The line for N17 must reach button
// 17 and leave button 5000 unset. The name N5000 is not in the list, which ends its numbers at
// N4999, so that line is ignored too.
TEST_F(ConfigFile, ManyNamesAreEachFoundAndTheFirstOfEqualNamesWins) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("N" + std::to_string(i));
    names.push_back("N17");  // a second N17 never gets a line
    std::vector<const char *> list;
    for (const std::string &name : names) list.push_back(name.c_str());
    list.push_back(nullptr);
    TestStream in("N4999 = KELK_a\nN17 = KELK_b\nN0 = KELK_c\nN5000 = KELK_d\n");
    EXPECT_EQ(kel_read_config(in.rw(), list.data(), kel_default_group_names), 0);
    // Doubling from 10 until index 4999 fits gives 10 * 2^9 = 5120. The check is an ASSERT because
    // the lines below read the table up to index 5000.
    ASSERT_EQ(kel_button_count, 5120);
    EXPECT_EQ(kel_bindings[4999][0], KELK_a);
    EXPECT_EQ(kel_bindings[17][0], KELK_b);
    EXPECT_EQ(kel_bindings[0][0], KELK_c);
    EXPECT_EQ(kel_bindings[5000][0], KEL_UNUSED);
}

// The word splitter on its own: every ended line as "<line>:<words>" with
// "+" when words beyond the ninth were dropped, then "!<line>" for a word
// too long, or "~<finished words>" for an unended last line.
std::string split(const std::string &text) {
    kel_line_splitter s;
    kel_start_lines(&s);
    std::string out;
    // It reads the splitter's state at the moment of the call. The words of a finished line can
    // still be read after kel_split_byte has reported it, until the next byte goes in. Lengths are
    // passed along, so the words need no terminating null.
    auto words = [&s] {
        std::string joined;
        for (int k = 0; k < s.count; ++k)
            joined += (k > 0 ? " " : "") + std::string(s.words[k], s.lengths[k]);
        return joined;
    };
    // Taken as unsigned char, the bytes from 0x80 up arrive as 128 to 255 and not as negative
    // numbers.
    for (unsigned char c : text) {
        // A negative result means a word too long, a positive one that a line has just ended, and
        // 0 that more bytes are needed.
        const int r = kel_split_byte(&s, c);
        if (r < 0) return out + "!" + std::to_string(s.line);
        if (r > 0) out += std::to_string(s.line) + ":" + words() + (s.dropped ? "+" : "") + "|";
    }
    // After a last line that did end, the count still holds its words, so ended has to be asked
    // first. The length covers a word just begun: "a#b" and a line "c" without end give "1:a|~",
    // as c was not yet finished.
    if (!s.ended && (s.count > 0 || s.length > 0)) out += "~" + words();
    return out;
}

TEST(LineSplitter, LinesWordsAndLineNumbers) {
    const struct {
        const char *text;
        const char *lines;
    } cases[] = {
        {"A = b\r\n\nC,d", "1:A b|2:|~C"},
        {"A b # c d\n# whole line\nE f\n", "1:A b|2:|3:E f|"},
        {"a#b\nc", "1:a|~"},
        {"1 2 3 4 5 6 7 8 9 10 11\nx\n", "1:1 2 3 4 5 6 7 8 9+|2:x|"},
        {"1 2 3 4 5 6 7 8 9 ==\n", "1:1 2 3 4 5 6 7 8 9|"},
        {"\xc3\xa9t\xc3\xa9 \x01_x-y\n", "1:t _x y|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text), c.lines);
    }
    EXPECT_EQ(split("ok\n\n" + std::string(255, 'w') + "\n"),
              "1:ok|2:|3:" + std::string(255, 'w') + "|");
    EXPECT_EQ(split("ok\n\n" + std::string(256, 'w') + "\n"), "1:ok|2:|!3");
}

}  // namespace
