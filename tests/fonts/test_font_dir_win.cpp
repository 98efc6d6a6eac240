// The Windows font search: the two fonts folders from the system's own
// calls, the "*.tt*" wildcard search, and discovery over fixtures placed in
// those folders.
#include "font_discovery.h"
#include "font_test_support.h"
#include "kel_test_support.h"

#include <SDL_ttf.h>
#include <windows.h>

#include <cctype>
#include <cstdlib>

namespace {

// An environment variable the system sets for every process; the search
// itself asks the system's calls, so these are an independent witness.
std::string environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool same_folder(const std::string &a, const std::string &b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

TEST(FontDir, NamesTheWindowsFontsFolderThenThePerUserOne) {
    const std::string windir = environment("WINDIR");
    const std::string local = environment("LOCALAPPDATA");
    ASSERT_FALSE(windir.empty());
    ASSERT_FALSE(local.empty());

    std::vector<std::string> dirs{"left over"};
    EXPECT_EQ(font_dir(dirs), 1);
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_TRUE(same_folder(dirs[0], windir + "\\Fonts")) << dirs[0];
    EXPECT_TRUE(same_folder(dirs[1], local + "\\Microsoft\\Windows\\Fonts")) << dirs[1];
}

// The system's wildcard rules, only regular files, no walk into folders, and
// the order regardless of letter case.
TEST(FontIter, ListsTheFolderItselfByTheWildcardInNameOrder) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    struct Entry {
        const char *name;
        bool yielded;
    } files[] = {
        {"a.ttf", true},  {"B.TTF", true},        {"c.ttc", true}, {"d.otf", false},
        {"e.tt", true},   {"f.TtF.bak", true},    {"gttf", false}, {"h.t.tf", false},
        {"i.ftt", false}, {"j.ttf/k.ttf", false},
    };
    for (const Entry &f : files) {
        fs::create_directories(fs::path(tmp / f.name).parent_path());
        FILE *file = std::fopen((tmp / f.name).c_str(), "w");
        ASSERT_NE(file, nullptr) << f.name;
        std::fclose(file);
    }
    for (const char *dir : {"", "\\", "/"}) {
        SCOPED_TRACE(std::string("directory given as ") + (*dir ? dir : "bare"));
        const std::string given = tmp.path() + dir;
        std::vector<std::string> expected;
        for (const Entry &f : files)
            if (f.yielded) expected.push_back((*dir ? given : searched(given, "")) + f.name);

        font_iter *iter = font_iter_new({tmp / "missing", given});
        std::vector<std::string> got;
        while (const char *path = font_iter_next(iter)) got.push_back(path);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(font_iter_next(iter), nullptr);  // stays finished
        font_iter_free(iter);
    }
}

// Folder and file names outside the ANSI code page are searched, listed as
// UTF-8 and opened like any other: the wide calls, and faces read through
// CreateFileW. A name that has no ANSI form turns into "?" in the ANSI calls.
TEST(FindFonts, FindsAndOpensFontsWhoseNamesAreNotInTheAnsiCodePage) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string dir = tmp.path() + "\\" + u8"フォント Ω";
    ASSERT_TRUE(fs::create_directory(fs::u8path(dir)));
    const std::string japanese = searched(dir, u8"日本語.ttf");
    const std::string latin = searched(dir, "a.ttf");
    fs::copy_file(fs::u8path(fixture("faces/jp.ttf")), fs::u8path(japanese));
    fs::copy_file(fs::u8path(fixture("faces/mac_jp.ttf")), fs::u8path(latin));

    const listing expected{{"Kel Mac Japanese", latin}, {"Kel Japanese", japanese}};
    const std::string out = printed_by([&] { find_fonts_in({dir}); });
    EXPECT_EQ(listed_fonts(), expected);
    EXPECT_EQ(out, console_lines(expected));

    // Drawing opens the UTF-8 path through SDL_ttf, whose file opening
    // converts it for CreateFileW.
    ASSERT_EQ(TTF_Init(), 0);
    font_index = 1;
    current_font = nullptr;
    open_current_font();
    EXPECT_NE(current_font, nullptr);
    if (current_font) TTF_CloseFont(current_font);
    current_font = nullptr;
    TTF_Quit();
}

// Fixture fonts in the system folder and in the per-user one, taken away
// again whatever the test's outcome.
class PlacedFonts {
public:
    ~PlacedFonts() {
        std::error_code ignored;
        for (const std::string &path : placed_) fs::remove(path, ignored);
    }
    void place(const std::string &fixture_name, const std::string &path) {
        placed_.push_back(path);
        place_font(fixture_name, path);
    }

private:
    std::vector<std::string> placed_;
};

bool holds_font_files(const std::string &dir) {
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.find(".tt") != std::string::npos) return true;
    }
    return false;
}

TEST(FindFonts, FindsFixturesInTheSystemFolderThenThePerUserOne) {
    std::vector<std::string> dirs;
    ASSERT_EQ(font_dir(dirs), 1);
    ASSERT_EQ(dirs.size(), 2u);
    for (const std::string &dir : dirs)
        if (holds_font_files(dir))
            GTEST_SKIP() << dir << " holds fonts already (a fresh Wine prefix has none)";

    struct Placed {
        int folder;             // 0 the system folder, 1 the per-user one
        const char *fixture;    // of fixtures/faces
        const char *name;       // the name it gets there
        const char *listed_as;  // family name in font_list, null when not listed
    } fonts[] = {
        {0, "jp.ttf", "kel-b.ttf", "Kel Japanese"},
        {0, "no_jp.ttf", "kel-a.ttf", nullptr},
        {0, "bitmap.ttf", "kel-c.ttf", nullptr},
        {0, "random.ttf", "kel-d.ttf", nullptr},
        {0, "plain.otf", "kel-e.otf", nullptr},
        {1, "mac_jp.ttf", "Kel-A.TTF", "Kel Mac Japanese"},
        {1, "no_family.ttf", "kel-b.ttf", "kel-b.ttf"},
        {1, "first_face.ttc", "kel-c.ttc", "Kel Collection First"},
        {1, "second_face.ttc", "kel-d.ttc", nullptr},
        {1, "jp_no_unicode.ttf", "kel-e.ttf", nullptr},
    };
    PlacedFonts placed;
    listing expected;
    for (const Placed &f : fonts) {
        const std::string path = searched(dirs[f.folder], f.name);
        placed.place(f.fixture, path);
        if (f.listed_as) expected.emplace_back(f.listed_as, path);
    }

    const std::string out = printed_by([] { find_fonts(); });
    EXPECT_EQ(listed_fonts(), expected);
    EXPECT_EQ(out, console_lines(expected));
}

}  // namespace
