// The current font, opened with SDL_ttf from the list discovery built.
#include "font_discovery.h"
#include "font_test_support.h"
#include "kel_test_support.h"

#include <SDL_ttf.h>

namespace {

// A path far beyond the old 260-byte buffer, through discovery and SDL_ttf.
TEST(FindFonts, HandlesLongPaths) {
    if (!kSearchWalksSubfolders)
        GTEST_SKIP() << "the long path needs nested folders, which this search does not walk";
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    // Each round adds a slash and 120 letters until the path holds at least 1200 characters. The
    // length has to come from nesting, since common file systems limit a single name to 255 bytes;
    // 120 and the file's own 154 stay below that.
    std::string path = tmp.path();
    while (path.size() < 1200) path += "/" + std::string(120, 'd');
    path += "/" + std::string(150, 'f') + ".ttf";
    place_font("jp.ttf", path);

    const std::string out = printed_by([&] { find_fonts_in({tmp.path()}); });
    EXPECT_EQ(listed_fonts(), (listing{{"Kel Japanese", path}}));
    EXPECT_EQ(out, "Kel Japanese\n" + path + "\n");

    ASSERT_EQ(TTF_Init(), 0);
    // No fixture prepares the globals here, so the test picks the only entry itself and starts
    // with no earlier font to close.
    font_index = 0;
    current_font = nullptr;
    EXPECT_EQ(printed_by([] { open_current_font(); }), "");
    EXPECT_NE(current_font, nullptr);
    // The font has to be closed while SDL_ttf is still running, and the pointer cleared so that no
    // later test closes it again.
    if (current_font) TTF_CloseFont(current_font);
    current_font = nullptr;
    TTF_Quit();
}

// Gives each test a list of three fonts that open, with index 0 chosen and no font open yet.
class OpenCurrentFont : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.ok());
        ASSERT_EQ(TTF_Init(), 0);
        // Discovery lists in path order, so the names a, b and c fix the indexes: 0 is "Kel
        // Japanese", 1 "Kel Mac Japanese" and 2 the collection.
        place_font("jp.ttf", tmp_ / "a.ttf");
        place_font("mac_jp.ttf", tmp_ / "b.ttf");
        place_font("first_face.ttc", tmp_ / "c.ttc");
        printed_by([&] { find_fonts_in({tmp_.path()}); });
        ASSERT_EQ(font_count, 3);
        font_index = 0;
        current_font = nullptr;
    }
    void TearDown() override {
        if (current_font) TTF_CloseFont(current_font);
        current_font = nullptr;
        // The name points into an entry of font_list, which the next discovery replaces, so it
        // must not outlive the test.
        current_font_name = nullptr;
        TTF_Quit();
    }
    TempDir tmp_;
};

TEST_F(OpenCurrentFont, OpensTheChosenEntryAndPointsAtItsName) {
    EXPECT_EQ(printed_by([] { open_current_font(); }), "");
    EXPECT_NE(current_font, nullptr);
    EXPECT_EQ(current_font_name, font_list[0].family_name.c_str());  // the entry's, not a copy
    EXPECT_STREQ(current_font_name, "Kel Japanese");

    font_index = 1;
    EXPECT_EQ(printed_by([] { open_current_font(); }), "");
    EXPECT_NE(current_font, nullptr);
    EXPECT_STREQ(current_font_name, "Kel Mac Japanese");

    // At the end of the row the same entry is opened again.
    const char *const name = current_font_name;
    EXPECT_EQ(printed_by([] { open_current_font(); }), "");
    EXPECT_NE(current_font, nullptr);
    // Compares addresses, not text: reopening the entry leaves the name pointing at the same
    // string.
    EXPECT_EQ(current_font_name, name);
}

TEST_F(OpenCurrentFont, KeepsTheFontItHadWhenTheFileWillNotOpen) {
    struct Case {
        const char *name;
        int32_t index;
        void (*spoil)(const std::string &path);
    } cases[] = {
        {"removed after discovery", 1, [](const std::string &p) { fs::remove(p); }},
        {"truncated after discovery", 2, [](const std::string &p) { fs::resize_file(p, 40); }},
    };
    // Entry 0 is opened first and neither case spoils it, so it can serve as the font to keep.
    open_current_font();
    ASSERT_NE(current_font, nullptr);
    TTF_Font *const font = current_font;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Discovery is not run again, so the list still names the spoiled file and only the open
        // can notice.
        c.spoil(font_list[c.index].path);
        font_index = c.index;
        EXPECT_EQ(printed_by([] { open_current_font(); }),
                  font_list[c.index].path + ": cannot open font\n");
        EXPECT_EQ(current_font, font);
        // font_index has already moved to 1 or 2, yet the name must go on describing the font that
        // is really open.
        EXPECT_STREQ(current_font_name, "Kel Japanese");
    }
}

// Both pointers are null when the loop starts, so an open in any of the cases would show. Nothing
// is printed either, unlike for a listed file that cannot be opened.
TEST_F(OpenCurrentFont, WithoutAnEntryAtTheIndexChangesNothing) {
    struct Case {
        const char *name;
        bool empty_list;
        int32_t index;
    } cases[] = {
        {"empty list", true, 0},
        {"index below the list", false, -1},
        {"index at the count", false, 3},
        {"index past the table", false, FONT_LIST_SIZE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.empty_list) printed_by([] { find_fonts_in({}); });
        font_index = c.index;
        EXPECT_EQ(printed_by([] { open_current_font(); }), "");
        EXPECT_EQ(current_font, nullptr);
        EXPECT_EQ(current_font_name, nullptr);
    }
}

}  // namespace
