// The examples of docs/config-format.md: each code block is a file under
// tests/data/config/doc/, and each example file loads with the result and
// console output stated here and saves to its stored canonical form.
#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Holds the page, the example files and the library to one another. One test compares each marked
// code block with the file it names; the other loads each listed example, saves it and compares
// the result with a stored canonical file. Both end by walking the example folder, so a new file
// there fails until it is shown on the page and named in the case table.
const fs::path kRoot = KEL_SOURCE_ROOT;
const fs::path kExamples = kRoot / "tests/data/config/doc";

// Code blocks of the page by the file named in the marker line above each;
// a block without a marker is stored under "".
std::map<std::string, std::string> code_blocks(const std::string &page, int *unmarked) {
    std::map<std::string, std::string> blocks;
    std::istringstream in(page);
    std::string line, marker;
    const std::string open = "<!-- file: ", close = " -->";
    *unmarked = 0;
    while (std::getline(in, line)) {
        // The size check keeps the opening and closing parts from overlapping and the path from
        // being empty. "<!-- file: a.c -->" has 18 characters, 11 before the path and 4 after it,
        // which leaves the 3 of "a.c".
        if (line.rfind(open, 0) == 0 && line.size() > open.size() + close.size() &&
            line.compare(line.size() - close.size(), close.size(), close) == 0) {
            marker = line.substr(open.size(), line.size() - open.size() - close.size());
            continue;
        }
        if (line.rfind("```", 0) != 0) {
            // Blank lines may stand between a marker and its block; any other text drops the
            // marker, so it cannot attach to a later block.
            if (!line.empty()) marker.clear();
            continue;
        }
        // The loop below also takes the closing fence, which would otherwise open a new block. A
        // block left open runs to the end of the page.
        std::string text;
        while (std::getline(in, line) && line.rfind("```", 0) != 0) text += line + "\n";
        if (marker.empty()) ++*unmarked;
        // A second block with the same marker replaces the first. Unmarked blocks all share the
        // key "", so they are counted apart.
        blocks[marker] = text;
        marker.clear();
    }
    return blocks;
}

// Each test gets its own SDL session and temporary folder. TearDown runs even when SetUp fails,
// and removing an empty path does nothing; the error_code overload keeps a failed removal from
// throwing.
class ConfigFormatDoc : public testing::Test {
protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        dir_ = make_temp_dir("kelmor-doc-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::unique_ptr<SdlSession> sdl_;
    fs::path dir_;
};

TEST_F(ConfigFormatDoc, EveryCodeBlockIsAnExampleFile) {
    int unmarked = 0;
    const auto blocks = code_blocks(read_file(kRoot / "docs/config-format.md"), &unmarked);
    EXPECT_EQ(unmarked, 0) << "a code block without a <!-- file: ... --> line above it";
    std::set<std::string> shown;
    for (const auto &[file, text] : blocks) {
        if (file.empty()) continue;
        SCOPED_TRACE(file);
        const std::string content = read_file(kRoot / file);
        // content.back() below needs at least one character.
        ASSERT_FALSE(content.empty());
        // A block always ends its last line; the file may not.
        EXPECT_TRUE(text == content || (content.back() != '\n' && text == content + "\n"));
        // Bare file names are kept, to match the folder walk below.
        shown.insert(fs::path(file).filename().string());
    }
    for (const auto &entry : fs::directory_iterator(kExamples))
        EXPECT_EQ(shown.count(entry.path().filename().string()), 1u)
            << entry.path() << " is not on the page";
}

TEST_F(ConfigFormatDoc, ExamplesLoadAndSaveAsThePageSays) {
    const std::string full_b = "Kelmor: too many buttons in user button 1\n";
    const struct {
        const char *file, *saved;
        int32_t result;
        std::string printed;
    } cases[] = {
        {"canonical.conf", "canonical.conf", 0, ""},
        {"separators.conf", "separators.expected.conf", 0, ""},
        {"comments.conf", "comments.expected.conf", 0, ""},
        {"last_line.conf", "last_line.expected.conf", 0, ""},
        {"kinds.conf", "kinds.expected.conf", 0, ""},
        {"thresholds.conf", "thresholds.expected.conf", 0, ""},
        {"ignored.conf", "ignored.expected.conf", 0, ""},
        {"limits.conf", "limits.expected.conf", 0, full_b + full_b},
        {"invalid_threshold.conf", "invalid_threshold.expected.conf", -1,
         "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK0_THRESHOLD_UP"},
        {"save_drops.conf", "save_drops.expected.conf", 0, ""},
    };
    std::set<std::string> covered;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        covered.insert(c.file);
        covered.insert(c.saved);
        // Clears what the previous example bound, so each result comes from one file alone.
        ASSERT_EQ(kel_init(), 0);
        const std::string input = (kExamples / c.file).string();
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(input.c_str()); }),
                  c.printed);
        EXPECT_EQ(result, c.result);

        const std::string saved = (dir_ / "key.conf").string();
        // A load that returned -1 is saved too: its expected file pins what the tables hold after
        // the failure.
        ASSERT_EQ(kel_save_config_default_names(saved.c_str()), 0);
        const std::string canonical = read_file(kExamples / c.saved);
        EXPECT_EQ(read_file(saved), canonical);

        // The canonical form reads back to the same tables.
        ASSERT_EQ(kel_init(), 0);
        // The kel_init just above matters: without it the tables would still hold the first load's
        // values, and a load that read nothing would pass.
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(kel_load_config_default_names(saved.c_str()), 0); }),
                  "");
        ASSERT_EQ(kel_save_config_default_names(saved.c_str()), 0);
        EXPECT_EQ(read_file(saved), canonical);
    }
    for (const auto &entry : fs::directory_iterator(kExamples))
        EXPECT_EQ(covered.count(entry.path().filename().string()), 1u)
            << entry.path() << " is not loaded";
}

}  // namespace
