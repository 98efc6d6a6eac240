// The drawn screen: where texts land, which one carries the cursor colour,
// and the interface texts in Japanese.
#include "font_discovery.h"
#include "title_bar.h"
#include "tool_fixture.h"

#include <SDL_ttf.h>

#include <string>

namespace {

struct Counts {
    int black = 0, red = 0, blue = 0;
};

// Pixels of each text colour inside one grid cell (160 x 20 pixels).
Counts cell(int column, int row) {
    Counts counts;
    SDL_Surface *screen = menu.screen;
    SDL_LockSurface(screen);
    for (int y = 20 * row + 60; y < 20 * row + 80 && y < screen->h; ++y)
        for (int x = 160 * column + 20; x < 160 * column + 180 && x < screen->w; ++x) {
            const Uint32 pixel = static_cast<Uint32 *>(screen->pixels)[y * screen->pitch / 4 + x];
            Uint8 r, g, b;
            SDL_GetRGB(pixel, screen->format, &r, &g, &b);
            if (r == 0 && g == 0 && b == 0) ++counts.black;
            if (r == 255 && g == 0 && b == 0) ++counts.red;
            if (r == 0 && g == 0 && b == 255) ++counts.blue;
        }
    SDL_UnlockSurface(screen);
    return counts;
}

// True when the screen at the grid cell shows exactly text as the current
// font renders it: its pixels black, the others of its box not.
bool shows_text(const char *text, int column, int row) {
    SDL_Surface *rendered = TTF_RenderUTF8_Solid(current_font, text, SDL_Color{0, 0, 0, 0});
    if (rendered == nullptr) return false;
    SDL_Surface *screen = menu.screen;
    bool same = true;
    SDL_LockSurface(rendered);
    SDL_LockSurface(screen);
    for (int y = 0; y < rendered->h; ++y)
        for (int x = 0; x < rendered->w; ++x) {
            const int sx = 160 * column + 20 + x, sy = 20 * row + 60 + y;
            if (sx >= screen->w || sy >= screen->h) continue;
            // Solid rendering: palette index 0 is the transparent background.
            const bool ink = static_cast<Uint8 *>(rendered->pixels)[y * rendered->pitch + x] != 0;
            Uint8 r, g, b;
            SDL_GetRGB(static_cast<Uint32 *>(screen->pixels)[sy * screen->pitch / 4 + sx],
                       screen->format, &r, &g, &b);
            same = same && ink == (r == 0 && g == 0 && b == 0);
        }
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(rendered);
    SDL_FreeSurface(rendered);
    return same;
}

class Drawing : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        screen_ = SDL_SetVideoMode(480, 480, 32, 0);
        ASSERT_NE(screen_, nullptr) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        printed_by([] { find_fonts(); });
        if (font_count == 0) GTEST_SKIP() << "no Japanese TrueType font installed";
        font_index = 0;
        current_font = nullptr;
        open_current_font();
        ASSERT_NE(current_font, nullptr);

        // User buttons 0 and 1 shown, user button 2 bound to a slot without
        // a name, then a name; two joysticks.
        ASSERT_EQ(kel_add_binding(0, KELK_z), 0);
        ASSERT_EQ(kel_add_binding(0, KELJ1_BUTTON0), 0);
        ASSERT_EQ(kel_add_binding(0, KELK_c), 0);
        ASSERT_EQ(kel_add_binding(1, KELK_x), 0);
        ASSERT_EQ(kel_add_binding(2, KELK_a), 0);
        ASSERT_EQ(kel_add_binding(2, KELK_b), 0);
        kel_bindings[2][0] = 0;  // a key SDL reported without a symbol
        menu_setup(screen_, "unused.conf", 2);
    }
    void TearDown() override {
        if (current_font != nullptr) TTF_CloseFont(current_font);
        current_font = nullptr;
        TTF_Quit();
    }
    SDL_Surface *screen_ = nullptr;
};

TEST_F(Drawing, CursorCellIsRedInNormalModeAndBlueInCaptureMode) {
    menu.cursor_row = 2;
    menu.cursor_column = 2;
    draw_menu();
    EXPECT_GT(cell(2, 2).red, 0);  // KELJ1_BUTTON0, the selected binding
    EXPECT_EQ(cell(1, 2).red, 0);  // KELK_z beside it
    EXPECT_GT(cell(1, 2).black, 0);
    EXPECT_EQ(cell(0, 2).red, 0);  // the user button's name is never highlighted
    EXPECT_GT(cell(0, 2).black, 0);
    EXPECT_EQ(cell(0, -2).red, 0);  // nor the title
    EXPECT_GT(cell(0, -2).black, 0);

    menu.capture = 1;
    draw_menu();
    EXPECT_GT(cell(2, 2).blue, 0);
    EXPECT_EQ(cell(2, 2).red, 0);
}

TEST_F(Drawing, ValuesOfOtherRowsAreHighlightedWhateverTheColumn) {
    // Rows: 2, 3, 4 user buttons, 5 and 6 thresholds, 7 Save, 8 Quit.
    for (int row : {0, 1, 5, 6, 7, 8}) {
        menu.cursor_row = row;
        menu.cursor_column = 2;
        draw_menu();
        EXPECT_GT(cell(1, row).red, 0) << row;
        EXPECT_EQ(cell(0, row).red, 0) << row;
    }
}

TEST_F(Drawing, BindingCells) {
    menu.cursor_row = 3;  // user button 1 has no second binding
    menu.cursor_column = 2;
    draw_menu();
    for (int column = 0; column < 3; ++column) EXPECT_EQ(cell(column, 3).red, 0) << column;
    EXPECT_EQ(cell(2, 3).black, 0);

    EXPECT_EQ(cell(1, 4).black, 0);  // binding 0 without a name leaves its cell empty
    EXPECT_GT(cell(2, 4).black, 0);  // binding 1 is still drawn in column 2
}

// A game's list: every name gets its row, and an empty cell at the cursor
// shows a mark in the cursor's colour.
TEST_F(Drawing, AGamesRowsWithAndWithoutBindings) {
    ASSERT_EQ(kel_init(), 0);
    ASSERT_EQ(kel_add_binding(1, KELK_g), 0);
    NameLists names;
    names.buttons = {"THROW", "GRAB", "MORE_GEMS"};
    names.buttons_given = true;
    names.refresh();
    menu_setup(screen_, "unused.conf", 0, &names);
    menu.cursor_row = 4;  // MORE_GEMS, bound to nothing
    draw_menu();
    EXPECT_TRUE(shows_text("THROW", 0, 2));
    EXPECT_TRUE(shows_text("GRAB", 0, 3));
    EXPECT_TRUE(shows_text("KELK_g", 1, 3));
    EXPECT_TRUE(shows_text("MORE_GEMS", 0, 4));
    EXPECT_EQ(cell(1, 2).black + cell(1, 2).red, 0);  // THROW, no cursor: empty
    EXPECT_GT(cell(1, 4).red, 0);
    EXPECT_TRUE(shows_text("Save", 1, 5));

    menu.capture = 1;
    draw_menu();
    EXPECT_GT(cell(1, 4).blue, 0);
    menu.cursor_row = 3;  // GRAB's binding carries the cursor itself
    draw_menu();
    EXPECT_GT(cell(1, 3).blue, 0);
    EXPECT_EQ(cell(2, 3).blue, 0);
}

// A list longer than the window holds: the window stops at 720 pixels and
// shows the rows around the cursor, with the title above them and the
// status line below them.
TEST_F(Drawing, ALongListScrollsToTheCursor) {
    ASSERT_EQ(kel_init(), 0);
    NameLists names;
    names.buttons.clear();
    for (int i = 0; i < 100; ++i) names.buttons.push_back("B" + std::to_string(i));
    names.buttons_given = true;
    names.refresh();
    screen_ = SDL_SetVideoMode(kWindowWidth, window_height_for(3 + 100 + 3), 32, 0);
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(screen_->h, 720);
    menu_setup(screen_, "unused.conf", 2, &names);
    menu.cursor_row = menu.last_row;  // Quit, row 105: rows 76 .. 105 are shown
    std::snprintf(menu.status, sizeof menu.status, "%s", "Saved!");
    draw_menu();
    EXPECT_EQ(menu.first_row, 76);
    EXPECT_TRUE(shows_text("Kelmor config tool", 0, -2));
    EXPECT_TRUE(shows_text("B74", 0, 0));
    EXPECT_TRUE(shows_text("B99", 0, 25));
    EXPECT_TRUE(shows_text("Threshold1", 1, 26));
    EXPECT_TRUE(shows_text("Save", 1, 28));
    EXPECT_GT(cell(1, 29).red, 0);  // Quit at the cursor
    EXPECT_EQ(cell(0, 30).black + cell(1, 30).black, 0);
    EXPECT_TRUE(shows_text("Saved!", 0, 31));

    // Back at the top the first rows show again, the status line stays put.
    menu.cursor_row = 0;
    draw_menu();
    EXPECT_EQ(menu.first_row, 0);
    EXPECT_TRUE(shows_text("language", 0, 0));
    EXPECT_TRUE(shows_text("B27", 0, 29));
    EXPECT_TRUE(shows_text("Saved!", 0, 31));
}

std::string caption() {
    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    return title != nullptr ? title : "";
}

int width_of(const std::string &text) {
    int width = 0, height = 0;
    EXPECT_EQ(TTF_SizeUTF8(current_font, text.c_str(), &width, &height), 0);
    return width;
}

// A game's title on top and in the title bar, and its labels in the rows,
// in the shown language: a row without a label shows its name, and a label
// too wide for its column is cut before an ellipsis.
TEST_F(Drawing, AGamesTitleAndLabels) {
    const std::string long_label = "Back to the previous menu, or out of the game";
    NameLists names;
    names.buttons = {"MENU_OK", "P1_FIRE", "MENU_BACK", "A_BUTTON"};
    names.buttons_given = true;
    names.title[0] = "Maze Duel";
    names.title[1] = "迷路デュエル";
    names.labels[0] = {{"MENU_OK", "Select", ""}, {"MENU_BACK", long_label, ""}};
    names.labels[1] = {{"MENU_OK", "決定", ""}};
    names.refresh();
    menu_setup(screen_, "unused.conf", 0, &names);
    const std::string cut = fitted_text(long_label.c_str(), 152);
    EXPECT_LT(cut.size(), long_label.size());
    EXPECT_EQ(cut.compare(0, 6, "Back t"), 0) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 3),
              TTF_GlyphIsProvided(current_font, 0x2026) ? "\u2026" : "...");
    EXPECT_LE(width_of(cut), 152);
    EXPECT_EQ(fitted_text("Select", 152), "Select");
    // The longest start that fits: one character more does not.
    const std::string word = "Supercalifragilisticexpialidocious";
    const std::string word_cut = fitted_text(word.c_str(), 100);
    const size_t kept = word_cut.size() - 3;  // before the ellipsis, "\u2026" or "..."
    ASSERT_EQ(word_cut.compare(0, kept, word, 0, kept), 0);
    EXPECT_LE(width_of(word_cut), 100);
    EXPECT_GT(width_of(word.substr(0, kept + 1) + word_cut.substr(kept)), 100);
    EXPECT_EQ(fitted_text("迷路デュエル", 30).compare(0, 3, "迷"), 0);  // cut between characters

    const struct {
        int language;
        const char *title, *menu_ok;
    } cases[] = {
        {0, "Maze Duel", "Select"},
        {1, "迷路デュエル", "決定"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        menu.language = c.language;
        draw_menu();
        EXPECT_TRUE(shows_text(c.title, 0, -2));
        EXPECT_TRUE(shows_text(c.menu_ok, 0, 2));
        EXPECT_TRUE(shows_text("P1_FIRE", 0, 3));
        EXPECT_TRUE(shows_text(cut.c_str(), 0, 4));  // the English label in Japanese too
        EXPECT_TRUE(shows_text(c.language ? "Aボタン" : "A_BUTTON", 0, 5));
#ifndef _WIN32
        EXPECT_EQ(caption(), c.title);
#endif
    }
#ifdef _WIN32
    // Windows' title bar takes the ANSI code page: the English title where
    // it cannot hold the Japanese one (Wine's, here).
    EXPECT_EQ(caption(), title_bar_shows("迷路デュエル") ? "迷路デュエル" : "Maze Duel");
#endif
    // A title far wider than the window is cut to it too.
    names.title[0] = std::string(200, 'W');
    names.refresh();
    menu_setup(screen_, "unused.conf", 0, &names);
    draw_menu();
    EXPECT_TRUE(shows_text(fitted_text(names.title[0].c_str(), 480 - 40).c_str(), 0, -2));
    EXPECT_EQ(caption(), names.title[0]);

    // Without a game's title: the tool's own.
    menu_setup(screen_, "unused.conf", 0);
    draw_menu();
    EXPECT_TRUE(shows_text("Kelmor config tool", 0, -2));
    EXPECT_EQ(caption(), "Kelmor config tool");
}

TEST_F(Drawing, StatusLineTwoRowsBelowQuit) {
    draw_menu();
    EXPECT_EQ(cell(0, 10).black, 0);  // empty status line draws nothing
    std::snprintf(menu.status, sizeof menu.status, "%s", "Saved!");
    draw_menu();
    EXPECT_GT(cell(0, 10).black, 0);
    EXPECT_EQ(cell(0, 9).black, 0);
}

TEST_F(Drawing, StatusOfASaveInBothLanguages) {
    const struct {
        int language;
        const char *status, *shown, *other;
    } cases[] = {
        {0, "Saved!", "Saved!", "Save failed!"},
        {0, "Save failed!", "Save failed!", "Saved!"},
        {1, "Saved!", "保存しました", "保存に失敗しました"},
        {1, "Save failed!", "保存に失敗しました", "保存しました"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        menu.language = c.language;
        std::snprintf(menu.status, sizeof menu.status, "%s", c.status);
        draw_menu();
        EXPECT_TRUE(shows_text(c.shown, 0, 10));
        EXPECT_FALSE(shows_text(c.other, 0, 10));
    }
}

TEST_F(Drawing, JapaneseTexts) {
    const struct {
        const char *text;
        const char *english, *japanese;
    } cases[] = {
        {"Kelmor config tool", "Kelmor config tool", "Kelmor 設定ツール"},
        {"language", "language", "言語"},
        {"english", "english", "英語"},
        {"japanese", "japanese", "日本語"},
        {"font", "font", "フォント"},
        {"A_BUTTON", "A_BUTTON", "Aボタン"},
        {"UP_BUTTON", "UP_BUTTON", "上ボタン"},
        {"END_BUTTON", "END_BUTTON", "終了ボタン"},
        {"Saved!", "Saved!", "保存しました"},
        {"Save failed!", "Save failed!", "保存に失敗しました"},
        {"Threshold1", "Threshold1", "軸設定1"},
        {"Threshold2", "Threshold2", "軸設定2"},
        {"Save", "Save", "Save"},
        {"Quit", "Quit", "Quit"},
        {"KELK_z", "KELK_z", "KELK_z"},
        {"LEFT: 0, DOWN: 0, UP: 0, RIGHT: 0", "LEFT: 0, DOWN: 0, UP: 0, RIGHT: 0",
         "LEFT: 0, DOWN: 0, UP: 0, RIGHT: 0"},
    };
    for (const auto &c : cases) {
        menu.language = 0;
        EXPECT_STREQ(translate(c.text), c.english);
        menu.language = 1;
        EXPECT_STREQ(translate(c.text), c.japanese);
    }
    // The Japanese screen draws its texts too.
    menu.cursor_row = 2;
    draw_menu();
    EXPECT_GT(cell(0, 0).black, 0);
    EXPECT_GT(cell(1, 0).black, 0);
}

}  // namespace
