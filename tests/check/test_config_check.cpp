// The configuration checker: its notes on one file per kind of mistake, the
// nearest-name rule, its agreement with the reader on every example file,
// and the program's exit status.
#include "config_check.h"
#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kData = KEL_DATA;

TEST(ConfigCheck, NotesEachKindOfMistake) {
    kel_init_key_names();
    const struct {
        fs::path file;
        int status;
        const char *expected;  // nullptr: the .out file beside a file under check/
    } cases[] = {
        {kData / "check/unknown_input.conf", 1, nullptr},
        {kData / "check/unknown_button.conf", 1, nullptr},
        {kData / "check/many_words.conf", 1, nullptr},
        {kData / "check/long_word.conf", 1, nullptr},
        {kData / "check/bad_threshold.conf", 1, nullptr},
        {kData / "check/group_entries.conf", 1, nullptr},
        {kData / "check/full_row.conf", 1, nullptr},
        {kData / "check/bound_twice.conf", 1, nullptr},
        {kData / "check/unended.conf", 1, nullptr},
        {kData / "check/every_kind.conf", 1, nullptr},
        {kData / "config/written.conf", 0, ""},
        {KEL_SAMPLE, 0, ""},
        {kData / "config/hand_written.conf", 1,
         "hand_written.conf:3: unknown input name NOSUCHKEY, it adds nothing\n"
         "hand_written.conf:4: unknown user-button or group name c_button, the line is ignored; "
         "did you mean C_BUTTON?\n"
         "hand_written.conf:6: AXIS2 has 3 entries instead of 4, the line is ignored\n"
         "hand_written.conf:9: unknown user-button or group name F_BUTTON, the line is ignored\n"
         "hand_written.conf:10: the last line has no line end, it is not applied\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.string());
        const std::string expected = c.expected != nullptr
                                         ? c.expected
                                         : read_file(fs::path(c.file).replace_extension(".out"));
        if (c.status != 0) {
            ASSERT_FALSE(expected.empty());
        }
        const CheckResult result = check_config_file(c.file.string().c_str());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(format_check(c.file.filename().string(), result), expected);
    }
}

// Under contexts an input on several buttons is noted once per set of
// buttons that clash on it, at the line where the first clash arises;
// buttons that share no context are no conflict.
TEST(ConfigCheck, ConflictsWithinContexts) {
    kel_init_key_names();
    const char *const buttons[] = {"M1", "P1", "M2", "P2", "ANY", nullptr};
    const char *const groups[] = {nullptr};
    const ButtonContexts contexts = {{0}, {1}, {0}, {1}, {}};
    const struct {
        const char *what, *text, *notes;
    } cases[] = {
        {"across contexts", "M1 = KELK_x\nP1 = KELK_x\n", ""},
        {"within each context",
         "M1 = KELK_x KELK_y\nP1 = KELK_x\nM2 = KELK_y KELK_x\nP2 = KELK_x\n",
         "x:3: KELK_y is bound to more than one user button: M1 (line 1), M2 (line 3)\n"
         "x:3: KELK_x is bound to more than one user button: M1 (line 1), M2 (line 3)\n"
         "x:4: KELK_x is bound to more than one user button: P1 (line 2), P2 (line 4)\n"},
        {"a button in every context joins them", "P1 = KELK_x\nM1 = KELK_x\nANY = KELK_x\n",
         "x:3: KELK_x is bound to more than one user button: P1 (line 1), M1 (line 2), ANY (line 3)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CheckResult result = check_config_text(c.text, buttons, groups, contexts);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(format_check("x", result), c.notes);
    }
}

// The notes after an input's binding to a second user button are held
// back and come from a second reading, each in its place: those of the same
// line before and after that binding, the conflicts' notes after their
// lines' other notes, and the rest.
TEST(ConfigCheck, NotesAfterAConflictComeInTheirPlace) {
    kel_init_key_names();
    const std::string text =
        "A_BUTTON = KELK_z NOSUCH_ONE\n"
        "B_BUTTON = NOSUCH_TWO KELK_z NOSUCH_THREE KELK_x\n"
        "C_BUTTON = KELK_z KELK_x\n"
        "KELK_q\n"
        "D_BUTTON = NOSUCH_FOUR\n"
        "E_BUTTON = KELK_x\n"
        "B_BUTTO = KELK_a\n"
        "AXIS1 = KELK_a";
    const CheckResult result =
        check_config_text(text, kel_default_button_names, kel_default_group_names);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        format_check("x", result),
        "x:1: unknown input name NOSUCH_ONE, it adds nothing\n"
        "x:2: unknown input name NOSUCH_TWO, it adds nothing\n"
        "x:2: unknown input name NOSUCH_THREE, it adds nothing\n"
        "x:2: KELK_z is bound to more than one user button: A_BUTTON (line 1), B_BUTTON (line 2), "
        "C_BUTTON (line 3)\n"
        "x:3: KELK_x is bound to more than one user button: B_BUTTON (line 2), C_BUTTON (line 3), "
        "E_BUTTON (line 6)\n"
        "x:5: unknown input name NOSUCH_FOUR, it adds nothing\n"
        "x:7: unknown user-button or group name B_BUTTO, the line is ignored; did you mean B_BUTTON?\n"
        "x:8: the last line has no line end, it is not applied\n");
}

// Under contexts the notes are held back only from the first clash within a
// context: a key shared across contexts before it holds nothing back, and
// the notes after it still come in their place.
TEST(ConfigCheck, NotesAroundAClashWithinAContext) {
    kel_init_key_names();
    const char *const buttons[] = {"M1", "P1", "M2", "P2", nullptr};
    const char *const groups[] = {nullptr};
    const ButtonContexts contexts = {{0}, {1}, {0}, {1}};
    const std::string text =
        "M1 = KELK_x\n"
        "P1 = KELK_x NOSUCH_ONE\n"
        "M2 = NOSUCH_TWO KELK_x NOSUCH_THREE\n"
        "P2 = NOSUCH_FOUR\n";
    const CheckResult result = check_config_text(text, buttons, groups, contexts);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(format_check("x", result),
              "x:2: unknown input name NOSUCH_ONE, it adds nothing\n"
              "x:3: unknown input name NOSUCH_TWO, it adds nothing\n"
              "x:3: unknown input name NOSUCH_THREE, it adds nothing\n"
              "x:3: KELK_x is bound to more than one user button: M1 (line 1), M2 (line 3)\n"
              "x:4: unknown input name NOSUCH_FOUR, it adds nothing\n");
}

TEST(ConfigCheck, NearestName) {
    const std::vector<std::string> keys = {"KELK_a", "KELK_A",      "KELK_q",
                                           "KELK_1", "KELK_RETURN", "AB"};
    const struct {
        const char *word;
        const char *nearest;
    } cases[] = {
        {"KELK_RETURM", "KELK_RETURN"},  // one edit
        {"KELK_RETRN_", "KELK_RETURN"},  // two edits
        {"KELK_RTRN_", ""},              // three edits
        {"kelk_return", "KELK_RETURN"},  // case alone is no edit
        {"kelk_a", "KELK_a"},            // equal but for case: the fewest case changes win
        {"KELK_q1", ""},                 // KELK_q and KELK_1 are equally near
        {"A", ""},                       // one edit is half of a short word: too far
        {"ab", "AB"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(nearest_name(c.word, keys), c.nearest);
    }
    // The same name twice is no tie.
    EXPECT_EQ(nearest_name("TWICF", {"TWICE", "TWICE"}), "TWICE");
}

// The suggestion in a note, "-" for none.
std::string suggestion_in(const std::string &note) {
    const std::string marker = "; did you mean ";
    const size_t at = note.find(marker);
    return at == std::string::npos
               ? "-"
               : note.substr(at + marker.size(), note.size() - at - marker.size() - 1);
}

// Null-terminated pointers into names, which must outlive them.
std::vector<const char *> pointers_to(const std::vector<std::string> &names) {
    std::vector<const char *> pointers;
    for (const std::string &name : names) pointers.push_back(name.c_str());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> names_in(const std::string &list) {
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');) names.push_back(name);
    return names;
}

// Every suggestion of the table (tests/data/check/suggestions.txt), made by
// whole checks: the words of one kind and one set of name lists go one a
// line into one file, so that the checker's finders meet them all in turn,
// and each threshold key, which stops the load, into a file of its own.
TEST(ConfigCheck, SuggestionsAsTabled) {
    kel_init_key_names();
    std::ifstream table(kData / "check/suggestions.txt");
    ASSERT_TRUE(table.is_open());
    struct Case {
        std::string kind, word, expected;
    };
    struct Lists {
        std::vector<std::string> buttons, groups;
        std::vector<Case> cases;
    };
    std::vector<Lists> sections(1);
    for (int32_t b = 0; b < 10; ++b) sections[0].buttons.push_back(kel_default_button_names[b]);
    for (int32_t g = 0; g < 2; ++g) sections[0].groups.push_back(kel_default_group_names[g]);
    size_t rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Case c;
        fields >> c.kind >> c.word >> c.expected;
        ASSERT_FALSE(c.expected.empty()) << line;
        if (c.kind == "names") {
            sections.push_back({names_in(c.word), names_in(c.expected), {}});
            continue;
        }
        ASSERT_TRUE(c.kind == "input" || c.kind == "first" || c.kind == "entry" || c.kind == "key")
            << line;
        sections.back().cases.push_back(c);
        ++rows;
    }
    EXPECT_GT(rows, 2000u);
    for (const Lists &lists : sections) {
        const std::vector<const char *> buttons = pointers_to(lists.buttons),
                                        groups = pointers_to(lists.groups);
        for (const char *kind : {"input", "first", "entry"}) {
            std::string text;
            std::vector<const Case *> lines;
            for (const Case &c : lists.cases) {
                if (c.kind != kind) continue;
                lines.push_back(&c);
                if (c.kind == "input") text += lists.buttons[0] + " = " + c.word + "\n";
                if (c.kind == "first") text += c.word + " = KELK_a\n";
                if (c.kind == "entry")
                    text += lists.groups[0] + " " + c.word + " KELK_a KELK_b KELK_c\n";
            }
            const CheckResult result = check_config_text(text, buttons.data(), groups.data());
            ASSERT_EQ(result.notes.size(), lines.size()) << kind;
            for (size_t k = 0; k < lines.size(); ++k) {
                SCOPED_TRACE(std::string(kind) + " " + lines[k]->word);
                EXPECT_EQ(result.notes[k].line, static_cast<int64_t>(k + 1));
                EXPECT_EQ(suggestion_in(result.notes[k].text), lines[k]->expected);
            }
        }
        for (const Case &c : lists.cases) {
            if (c.kind != "key") continue;
            SCOPED_TRACE(c.word);
            const CheckResult result =
                check_config_text(c.word + " 100\n", buttons.data(), groups.data());
            ASSERT_EQ(result.notes.size(), 1u);
            EXPECT_EQ(suggestion_in(result.notes[0].text), c.expected);
        }
    }
}

// The tables as text, so that two states compare in one expectation.
std::string tables() {
    std::ostringstream out;
    for (int32_t b = 0; b < kel_button_count; ++b) {
        out << "b" << b << ":";
        for (int16_t code : kel_bindings[b]) out << " " << code;
        out << "\n";
    }
    for (int32_t g = 0; g < kel_group_count; ++g)
        out << "g" << g << ": " << kel_groups[g][0] << " " << kel_groups[g][1] << " "
            << kel_groups[g][2] << " " << kel_groups[g][3] << "\n";
    for (int j = 0; j < 2; ++j)
        out << "j" << j << ": " << kel_neg_threshold[j][0] << " " << kel_pos_threshold[j][0] << " "
            << kel_neg_threshold[j][1] << " " << kel_pos_threshold[j][1] << "\n";
    return out.str();
}

// Freshly started tables with what the checker says a load applies.
std::string tables_of(const CheckResult &result) {
    EXPECT_EQ(kel_init(), 0);
    for (size_t b = 0; b < result.bindings.size(); ++b)
        for (int32_t code : result.bindings[b])
            EXPECT_EQ(kel_add_binding(static_cast<int32_t>(b), code), 0);
    for (size_t g = 0; g < result.groups.size(); ++g) {
        const std::vector<int32_t> &e = result.groups[g];
        if (!e.empty()) kel_set_group(static_cast<int32_t>(g), e[0], e[1], e[2], e[3]);
    }
    const int32_t bits[4] = {KEL_DIR_UP, KEL_DIR_DOWN, KEL_DIR_LEFT, KEL_DIR_RIGHT};
    for (int j = 0; j < 2; ++j)
        for (int d = 0; d < 4; ++d)
            if (result.thresholds[j][d] >= 0)
                kel_set_threshold(j, result.thresholds[j][d], bits[d]);
    return tables();
}

class CheckAgreement : public testing::Test {
protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
    }
    std::unique_ptr<SdlSession> sdl_;
};

// For every example file: what the checker says a load applies, and whether
// it fails, is what kel_load_config does to freshly started tables.
TEST_F(CheckAgreement, CheckerAndReaderAgreeOnEveryFile) {
    std::vector<fs::path> files = {KEL_SAMPLE};
    for (const char *dir : {"check", "config", "config/doc"})
        for (const auto &entry : fs::directory_iterator(kData / dir))
            if (entry.path().extension() == ".conf") files.push_back(entry.path());
    ASSERT_GT(files.size(), 20u);
    for (const fs::path &file : files) {
        SCOPED_TRACE(file.string());
        ASSERT_EQ(kel_init(), 0);
        int32_t loaded = 0;
        printed_by([&] { loaded = kel_load_config_default_names(file.string().c_str()); });
        const std::string by_reader = tables();
        const CheckResult result = check_config_file(file.string().c_str());
        ASSERT_LT(result.status, 2);
        EXPECT_EQ(loaded == -1, result.load_fails);
        EXPECT_EQ(tables_of(result), by_reader);
    }
}

// Other name lists: a group name wins over a button name, the first of equal
// names counts, and a button beyond the table grows it.
TEST_F(CheckAgreement, OtherNameLists) {
    const char *const buttons[] = {"SAME", "TWICE", "TWICE", "B3",  "B4",  "B5",   "B6",
                                   "B7",   "B8",    "B9",    "B10", "B11", nullptr};
    const char *const groups[] = {"SAME", "AXIS2", "AXIS3", nullptr};
    const std::string text =
        "SAME = KELK_a KELK_b KELK_c KELK_d\nTWICE = KELK_z KELK_z\nAXIS3 = TWICE KELK_b B11 KELK_d\n"
        "B11 = KELK_q\nAXIS2 = SAME SAME SAME\n";
    const std::string notes =
        "x:2: TWICE is bound to KELK_z twice (first on line 2)\n"
        "x:5: AXIS2 has 3 entries instead of 4, the line is ignored\n";
    SDL_RWops *stream = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(kel_read_config(stream, buttons, groups), 0);
    SDL_RWclose(stream);
    const std::string by_reader = tables();
    const CheckResult result = check_config_text(text, buttons, groups);
    EXPECT_EQ(format_check("x", result), notes);
    EXPECT_EQ(tables_of(result), by_reader);
}

}  // namespace
