// The Unix-like systems' font search: the recursive walk with its links,
// fifos and sorted order, the fonts directories from the password database
// and the machine's own installed fonts.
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

// The walk: name rule, subfolders, sorted order, links, missing and odd entries.
TEST(FontIter, WalksTreesInSortedOrderAndYieldsEachFileOnce) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string root = tmp / "fonts";
    struct Entry {
        const char *name;
        bool yielded;
    } files[] = {
        {"a.ttf", true},  {"B.TTF", true},       {"c.ttc", true},          {"d.otf", false},
        {"e.tt", true},   {"f.TtF.bak", true},   {"gttf", false},          {"h.t.tf", false},
        {"i.ftt", false}, {"j.ttf/k.ttf", true}, {"sub/deep/l.ttf", true},
    };
    for (const Entry &f : files) {
        fs::create_directories(fs::path(root + "/" + f.name).parent_path());
        FILE *file = std::fopen((root + "/" + f.name).c_str(), "w");
        ASSERT_NE(file, nullptr) << f.name;
        std::fclose(file);
    }
    fs::create_symlink("../a.ttf", root + "/sub/link.ttf");  // a.ttf again
    fs::create_symlink("deep/l.ttf", root + "/sub/zz.ttf");  // l.ttf again
    fs::create_symlink("missing.ttf", root + "/dangling.ttf");
    fs::create_directory_symlink(".", root + "/loop");         // root again
    ASSERT_EQ(mkfifo((root + "/pipe.ttf").c_str(), 0600), 0);  // would block a reader
    fs::create_directory_symlink(root, tmp / "again");         // the whole tree again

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

}  // namespace
