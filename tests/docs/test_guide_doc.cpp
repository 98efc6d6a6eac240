// docs/guide.md shows the example game's sources: each code block is a whole
// file under examples/ or an exact run of its lines, so that the guide says
// what the compiled and tested examples do.
#include <gtest/gtest.h>

#include "file_text.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = KEL_SOURCE_ROOT;

// A code block with the marker line above it: "<!-- file: PATH -->" for a
// whole file, "<!-- excerpt: PATH -->" for a run of its lines.
struct Block {
    std::string kind;  // "file", "excerpt", or "" without a marker
    std::string path;
    std::string text;
    int line;
};

std::vector<Block> code_blocks(const std::string &page) {
    std::vector<Block> blocks;
    std::istringstream in(page);
    std::string line, kind, path;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        for (const char *k : {"file", "excerpt"}) {
            const std::string open = std::string("<!-- ") + k + ": ", close = " -->";
            if (line.rfind(open, 0) == 0 && line.size() > open.size() + close.size() &&
                line.compare(line.size() - close.size(), close.size(), close) == 0) {
                kind = k;
                path = line.substr(open.size(), line.size() - open.size() - close.size());
            }
        }
        if (line.rfind("```", 0) != 0) {
            if (!line.empty() && line.rfind("<!-- ", 0) != 0) kind.clear(), path.clear();
            continue;
        }
        Block block{kind, path, "", number};
        while (std::getline(in, line) && (++number, line.rfind("```", 0) != 0))
            block.text += line + "\n";
        blocks.push_back(block);
        kind.clear();
        path.clear();
    }
    return blocks;
}

// Whether text is the whole of source ("file") or whole lines of it in a row
// ("excerpt").  Empty text shows nothing and never counts.
bool shows(const std::string &kind, const std::string &text, const std::string &source) {
    if (text.empty()) return false;
    if (kind == "file") return text == source;
    if (kind != "excerpt") return false;
    for (size_t at = source.find(text); at != std::string::npos; at = source.find(text, at + 1))
        if (at == 0 || source[at - 1] == '\n') return true;
    return false;
}

TEST(GuideDoc, MarkersAndBlocksAgreeOnSmallPages) {
    const std::string source = "int a;\nint b;\nint c;\n";
    struct Case {
        const char *name;
        const char *kind;
        std::string text;
        bool shown;
    } cases[] = {
        {"whole file", "file", source, true},
        {"whole file with a line changed", "file", "int a;\nint B;\nint c;\n", false},
        {"part given as the whole file", "file", "int b;\n", false},
        {"run of lines", "excerpt", "int b;\nint c;\n", true},
        {"lines out of order", "excerpt", "int c;\nint b;\n", false},
        {"part of a line", "excerpt", "nt b;\n", false},
        {"empty block", "excerpt", "", false},
        {"no marker", "", source, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shows(c.kind, c.text, source), c.shown);
    }

    const auto blocks = code_blocks(
        "<!-- file: a.c -->\n```c\nint a;\n```\n\ntext\n```\nx\n```\n<!-- excerpt: b.c -->\n\n```c\ny\n```\n");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].kind + " " + blocks[0].path + " " + blocks[0].text, "file a.c int a;\n");
    EXPECT_EQ(blocks[1].kind, "") << "a block after plain text has no marker";
    EXPECT_EQ(blocks[2].kind + " " + blocks[2].path + " " + blocks[2].text, "excerpt b.c y\n");
}

TEST(GuideDoc, EveryCodeBlockShowsAnExampleFile) {
    const std::string page = read_file(kRoot / "docs/guide.md");
    ASSERT_FALSE(page.empty());
    const auto blocks = code_blocks(page);
    ASSERT_FALSE(blocks.empty());
    for (const Block &block : blocks) {
        SCOPED_TRACE("docs/guide.md line " + std::to_string(block.line) + ": " + block.path);
        ASSERT_NE(block.kind, "")
            << "a code block without a <!-- file: ... --> or <!-- excerpt: ... --> line";
        EXPECT_EQ(block.path.rfind("examples/", 0), 0u) << "examples live under examples/";
        const fs::path source = kRoot / block.path;
        ASSERT_TRUE(fs::is_regular_file(source)) << "no such file";
        EXPECT_TRUE(shows(block.kind, block.text, read_file(source)))
            << "the block is not " << (block.kind == "file" ? "the file" : "an excerpt of the file")
            << ":\n"
            << block.text;
    }
}

}  // namespace
