// Font discovery and the current font watched from below. This program
// defines the FreeType and SDL_ttf entry points that the module calls; at
// link time they win over the shared libraries', record what they are given
// and pass it on to the real ones (or fail when a test says so).
#include "font_discovery.h"
#include "font_test_support.h"
#include "kel_test_support.h"

#include <SDL_ttf.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool fail_library_start = false;        // FT_Init_FreeType reports an error
std::vector<std::string> faces_opened;  // FT_New_Face's paths, in order

struct FontCall {
    bool open;         // TTF_OpenFont, else TTF_CloseFont
    TTF_Font *handle;  // what was opened (null when it failed) or closed
    bool operator==(const FontCall &o) const { return open == o.open && handle == o.handle; }
};
std::vector<FontCall> font_calls;
bool inside_open = false;  // SDL_ttf closes its half-built font itself on failure

template <class Function>
Function real(const char *name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

FT_Error FT_Init_FreeType(FT_Library *library) {
    if (fail_library_start) return FT_Err_Out_Of_Memory;
    static const auto next = real<FT_Error (*)(FT_Library *)>("FT_Init_FreeType");
    return next(library);
}

FT_Error FT_New_Face(FT_Library library, const char *path, FT_Long index, FT_Face *face) {
    if (fail_library_start) std::fprintf(stderr, "opened %s without a library\n", path);
    faces_opened.push_back(path);
    static const auto next =
        real<FT_Error (*)(FT_Library, const char *, FT_Long, FT_Face *)>("FT_New_Face");
    return next(library, path, index, face);
}

TTF_Font *TTF_OpenFont(const char *file, int point_size) {
    static const auto next = real<TTF_Font *(*)(const char *, int)>("TTF_OpenFont");
    inside_open = true;
    TTF_Font *font = next(file, point_size);
    inside_open = false;
    font_calls.push_back({true, font});
    return font;
}

void TTF_CloseFont(TTF_Font *font) {
    static const auto next = real<void (*)(TTF_Font *)>("TTF_CloseFont");
    if (!inside_open) font_calls.push_back({false, font});
    next(font);
}

namespace {

TEST(FontSeamsDeathTest, FreeTypeFailingToStartPrintsFtlibErrorAndAborts) {
    EXPECT_EXIT(
        {
            fail_library_start = true;
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test sees standard error only
            find_fonts_in({fixture("faces")});
        },
        testing::KilledBySignal(SIGABRT), testing::Eq("ftlib error\n"));
}

TEST(FontSeams, NoFileAfterTheSixteenthAcceptedOneIsOpened) {
    const std::string dir = fixture("many");
    std::vector<std::string> expected;
    for (const char *name : {"01", "02", "03", "03a", "04", "05", "06", "07", "08", "09", "10",
                             "11", "12", "13", "14", "15", "16"})
        expected.push_back(dir + "/many_" + name + ".ttf");
    faces_opened.clear();
    printed_by([&] { find_fonts_in({dir}); });
    EXPECT_EQ(font_count, FONT_LIST_SIZE);
    EXPECT_EQ(faces_opened, expected);
}

TEST(FontSeams, OpenCurrentFontOpensTheNewFontBeforeClosingTheOld) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    place_font("jp.ttf", tmp / "a.ttf");
    place_font("mac_jp.ttf", tmp / "b.ttf");
    printed_by([&] { find_fonts_in({tmp.path()}); });
    ASSERT_EQ(font_count, 2);
    ASSERT_EQ(TTF_Init(), 0);
    font_calls.clear();
    current_font = nullptr;

    font_index = 0;
    open_current_font();
    TTF_Font *const first = current_font;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(font_calls, (std::vector<FontCall>{{true, first}}));

    open_current_font();  // the same entry again
    TTF_Font *const second = current_font;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(font_calls, (std::vector<FontCall>{{true, first}, {true, second}, {false, first}}));

    fs::remove(font_list[1].path);
    font_index = 1;
    printed_by([] { open_current_font(); });
    EXPECT_EQ(font_calls, (std::vector<FontCall>{
                              {true, first}, {true, second}, {false, first}, {true, nullptr}}));
    EXPECT_EQ(current_font, second);

    TTF_CloseFont(current_font);
    current_font = nullptr;
    TTF_Quit();
}

}  // namespace
