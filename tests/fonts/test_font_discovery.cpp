// Font discovery over generated fixtures and over the machine's own fonts
// directories: the face test, the discovery run, the iterator's walk and
// the current font.
#include "font_discovery.h"
#include "font_test_support.h"
#include "kel_test_support.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// Every file of fixtures/faces, in sorted path order, which is also the
// order in which the accepted ones are listed.
struct FaceCase {
    const char *file;
    bool opens;               // FreeType opens face 0
    bool sfnt;                // ... as an SFNT face
    const char *ft_family;    // FreeType's family_name, null for none
    int japanese;             // is_japanese_font
    const char *listed_as;    // family name in font_list, null when not listed
};

const FaceCase face_cases[] = {
    {"bitmap.ttf", true, false, "Kel Bitmap", 0, nullptr},  // a BDF behind a .ttf name
    {"first_face.ttc", true, true, "Kel Collection First", 1, "Kel Collection First"},
    {"folder.ttf/nested.ttf", true, true, "Kel Nested", 1, "Kel Nested"},
    {"jp.ttf", true, true, "Kel Japanese", 1, "Kel Japanese"},
    {"jp_no_unicode.ttf", true, true, "Kel No Unicode", 0, nullptr},
    {"mac_jp.ttf", true, true, "Kel Mac Japanese", 1, "Kel Mac Japanese"},
    {"no_family.ttf", true, true, nullptr, 1, "no_family.ttf"},
    {"no_jp.ttf", true, true, "Kel English", 0, nullptr},
    {"plain.otf", true, true, "Kel Not A Candidate", 1, nullptr},  // not a "*.tt*" name
    {"random.ttf", false, false, nullptr, 0, nullptr},
    {"second_face.ttc", true, true, "Kel Latin First", 0, nullptr},  // only face 0 counts
};

TEST(FaceTest, JudgesEachFixture) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const FaceCase &c : face_cases) {
        SCOPED_TRACE(c.file);
        FT_Face face;
        const bool opened = FT_New_Face(library, fixture(std::string("faces/") + c.file).c_str(), 0,
                                        &face) == 0;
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
        if (c.listed_as) expected.emplace_back(c.listed_as, dir + "/" + c.file);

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
                              dir + "/many_" + number + ".ttf");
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

// The walk: name rule, subfolders, sorted order, links, missing and odd entries.
TEST(FontIter, WalksTreesInSortedOrderAndYieldsEachFileOnce) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string root = tmp / "fonts";
    struct Entry {
        const char *name;
        bool yielded;
    } files[] = {
        {"a.ttf", true},   {"B.TTF", true},    {"c.ttc", true},    {"d.otf", false},
        {"e.tt", true},    {"f.TtF.bak", true}, {"gttf", false},   {"h.t.tf", false},
        {"i.ftt", false},  {"j.ttf/k.ttf", true}, {"sub/deep/l.ttf", true},
    };
    for (const Entry &f : files) {
        fs::create_directories(fs::path(root + "/" + f.name).parent_path());
        FILE *file = std::fopen((root + "/" + f.name).c_str(), "w");
        ASSERT_NE(file, nullptr) << f.name;
        std::fclose(file);
    }
    fs::create_symlink("../a.ttf", root + "/sub/link.ttf");          // a.ttf again
    fs::create_symlink("deep/l.ttf", root + "/sub/zz.ttf");          // l.ttf again
    fs::create_symlink("missing.ttf", root + "/dangling.ttf");
    fs::create_directory_symlink(".", root + "/loop");               // root again
    ASSERT_EQ(mkfifo((root + "/pipe.ttf").c_str(), 0600), 0);        // would block a reader
    fs::create_directory_symlink(root, tmp / "again");               // the whole tree again

    std::vector<std::string> expected;
    for (const Entry &f : files)
        if (f.yielded) expected.push_back(root + "/" + f.name);
    std::sort(expected.begin(), expected.end());

    font_iter *iter = font_iter_new({tmp / "missing", root, tmp / "again"});
    std::vector<std::string> got;
    while (const char *path = font_iter_next(iter)) got.push_back(path);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(font_iter_next(iter), nullptr);  // stays finished
    font_iter_free(iter);

    // A trailing separator on the directory gives the same paths.
    iter = font_iter_new({root + "/"});
    const char *first = font_iter_next(iter);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), expected.front());
    font_iter_free(iter);
}

TEST(FontIter, WithNothingToYieldReturnsNoneEveryTime) {
    font_iter *iter = font_iter_new({"/nonexistent-kelmor-fonts"});
    EXPECT_EQ(font_iter_next(iter), nullptr);
    EXPECT_EQ(font_iter_next(iter), nullptr);
    font_iter_free(iter);
    font_iter_free(nullptr);
}

TEST(FontDir, NamesTheSystemDirectoriesThenTheHomeOnesFromThePasswordDatabase) {
    const passwd *user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string home = user->pw_dir;
    const std::string slash = !home.empty() && home.back() == '/' ? "" : "/";
    const char *const saved_home = std::getenv("HOME");
    const std::string restore = saved_home ? saved_home : "";
    setenv("HOME", "/kelmor-not-the-home", 1);  // must not be read

    std::vector<std::string> dirs{"left over"};
    EXPECT_EQ(font_dir(dirs), 1);
    EXPECT_EQ(dirs, (std::vector<std::string>{"/usr/share/fonts", "/usr/local/share/fonts",
                                              home + slash + ".local/share/fonts",
                                              home + slash + ".fonts"}));
    if (saved_home)
        setenv("HOME", restore.c_str(), 1);
    else
        unsetenv("HOME");
}

// The machine's own fonts: the packages the build machines install.
TEST(FindFonts, FindsTheInstalledJapaneseFonts) {
    const char *const known[] = {
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
    };
    std::vector<std::string> installed;
    for (const char *path : known)
        if (fs::is_regular_file(path)) installed.push_back(path);
    if (installed.empty())
        GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic, fonts-noto-cjk)";

    const std::string out = printed_by([] { find_fonts(); });
    const listing fonts = listed_fonts();
    EXPECT_EQ(out, console_lines(fonts));
    std::set<std::string> files;
    for (const auto &font : fonts) {
        EXPECT_TRUE(files.insert(fs::canonical(font.second).string()).second)
            << font.second << " is listed twice";
    }
    if (font_count < FONT_LIST_SIZE) {
        for (const std::string &path : installed) EXPECT_EQ(files.count(path), 1u) << path;
    }
}

// A path far beyond the old 260-byte buffer, through discovery and SDL_ttf.
TEST(FindFonts, HandlesLongPaths) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    std::string path = tmp.path();
    while (path.size() < 1200) path += "/" + std::string(120, 'd');
    path += "/" + std::string(150, 'f') + ".ttf";
    place_font("jp.ttf", path);

    const std::string out = printed_by([&] { find_fonts_in({tmp.path()}); });
    EXPECT_EQ(listed_fonts(), (listing{{"Kel Japanese", path}}));
    EXPECT_EQ(out, "Kel Japanese\n" + path + "\n");

    ASSERT_EQ(TTF_Init(), 0);
    font_index = 0;
    current_font = nullptr;
    EXPECT_EQ(printed_by([] { open_current_font(); }), "");
    EXPECT_NE(current_font, nullptr);
    if (current_font) TTF_CloseFont(current_font);
    current_font = nullptr;
    TTF_Quit();
}

class OpenCurrentFont : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.ok());
        ASSERT_EQ(TTF_Init(), 0);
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
    open_current_font();
    ASSERT_NE(current_font, nullptr);
    TTF_Font *const font = current_font;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(font_list[c.index].path);
        font_index = c.index;
        EXPECT_EQ(printed_by([] { open_current_font(); }),
                  font_list[c.index].path + ": cannot open font\n");
        EXPECT_EQ(current_font, font);
        EXPECT_STREQ(current_font_name, "Kel Japanese");
    }
}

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
