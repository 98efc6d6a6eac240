// Font discovery over generated fixtures, on every platform: the face test,
// the discovery run and an iterator with nothing to yield.
#include "font_discovery.h"
#include "font_test_support.h"
#include "kel_test_support.h"

#include <cstdio>

namespace {

// Every file of fixtures/faces, in sorted path order, which is also the
// order in which the accepted ones are listed.
struct FaceCase {
    const char *file;       // relative to fixtures/faces
    bool opens;             // FreeType opens face 0
    bool sfnt;              // ... as an SFNT face
    const char *ft_family;  // FreeType's family_name, null for none
    int japanese;           // is_japanese_font
    const char *listed_as;  // family name in font_list, null when not listed
    bool in_subfolder;      // listed only where the search walks subfolders
};

const FaceCase face_cases[] = {
    {"bitmap.ttf", true, false, "Kel Bitmap", 0, nullptr, false},  // a BDF behind a .ttf name
    {"first_face.ttc", true, true, "Kel Collection First", 1, "Kel Collection First", false},
    {"folder.ttf/nested.ttf", true, true, "Kel Nested", 1, "Kel Nested", true},
    {"jp.ttf", true, true, "Kel Japanese", 1, "Kel Japanese", false},
    {"jp_no_unicode.ttf", true, true, "Kel No Unicode", 0, nullptr, false},
    {"mac_jp.ttf", true, true, "Kel Mac Japanese", 1, "Kel Mac Japanese", false},
    {"no_family.ttf", true, true, nullptr, 1, "no_family.ttf", false},
    {"no_jp.ttf", true, true, "Kel English", 0, nullptr, false},
    {"plain.otf", true, true, "Kel Not A Candidate", 1, nullptr, false},  // not a "*.tt*" name
    {"random.ttf", false, false, nullptr, 0, nullptr, false},
    {"second_face.ttc", true, true, "Kel Latin First", 0, nullptr, false},  // only face 0 counts
};

TEST(FaceTest, JudgesEachFixture) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const FaceCase &c : face_cases) {
        SCOPED_TRACE(c.file);
        FT_Face face;
        const bool opened =
            FT_New_Face(library, fixture(std::string("faces/") + c.file).c_str(), 0, &face) == 0;
        ASSERT_EQ(opened, c.opens);
        if (!opened) continue;
        // The fixture is what it claims to be...
        EXPECT_EQ(FT_IS_SFNT(face) != 0, c.sfnt);
        if (c.ft_family) {
            EXPECT_STREQ(face->family_name, c.ft_family);
        } else {
            EXPECT_EQ(face->family_name, nullptr);
        }
        // ...and the test judges it.
        EXPECT_EQ(is_japanese_font(face), c.japanese);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST(FindFonts, ListsTheQualifyingFixturesInPathOrder) {
    const std::string dir = fixture("faces");
    listing expected;
    for (const FaceCase &c : face_cases)
        if (c.listed_as && (kSearchWalksSubfolders || !c.in_subfolder))
            expected.emplace_back(c.listed_as, searched(dir, c.file));

    const std::string out = printed_by([&] { find_fonts_in({dir}); });
    EXPECT_EQ(font_count, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(listed_fonts(), expected);
    EXPECT_EQ(out, console_lines(expected));
}

TEST(FindFonts, StopsAtSixteenAndNonFontsTakeNoPlace) {
    const std::string dir = fixture("many");
    listing expected;
    for (int i = 1; i <= FONT_LIST_SIZE; ++i) {
        char number[3];
        std::snprintf(number, sizeof number, "%02d", i);
        expected.emplace_back(std::string("Kel Many ") + number,
                              searched(dir, std::string("many_") + number + ".ttf"));
    }
    const std::string out = printed_by([&] { find_fonts_in({dir}); });
    EXPECT_EQ(font_count, FONT_LIST_SIZE);
    EXPECT_EQ(listed_fonts(), expected);
    EXPECT_EQ(out, console_lines(expected));
}

TEST(FindFonts, NothingToFindLeavesAnEmptyListAndPrintsNothing) {
    TempDir empty, other;
    ASSERT_TRUE(empty.ok() && other.ok());
    place_font("plain.otf", other / "plain.otf");
    fs::create_directory(other / "folder.ttf");

    struct Case {
        const char *name;
        std::vector<std::string> dirs;
    } cases[] = {
        {"empty directory", {empty.path()}},
        {"missing directory", {empty / "missing"}},
        {"no matching name", {other.path()}},
        {"no directories", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        printed_by([] { find_fonts_in({fixture("faces")}); });  // a full list to replace
        ASSERT_GT(font_count, 0);
        EXPECT_EQ(printed_by([&] { find_fonts_in(c.dirs); }), "");
        EXPECT_EQ(font_count, 0);
        EXPECT_TRUE(listed_fonts().empty());
    }
}

TEST(FontIter, WithNothingToYieldReturnsNoneEveryTime) {
    font_iter *iter = font_iter_new({"/nonexistent-kelmor-fonts"});
    EXPECT_EQ(font_iter_next(iter), nullptr);
    EXPECT_EQ(font_iter_next(iter), nullptr);
    font_iter_free(iter);
    font_iter_free(nullptr);
}

}  // namespace
