// Which user buttons get a row, and what each row of the menu is.
#include "tool_fixture.h"

#include <string>
#include <vector>

namespace {

// Row kinds as one string, one letter a row: L language, F font, B user
// button, T threshold, S save, Q quit.
std::string row_kinds() {
    std::string kinds;
    for (int row = 0; row <= menu.last_row; ++row) {
        if (row == 0)
            kinds += 'L';
        else if (row == 1)
            kinds += 'F';
        else if (is_button_row(row))
            kinds += 'B';
        else if (is_threshold_row(row))
            kinds += 'T';
        else if (row == menu.last_row - 1)
            kinds += 'S';
        else if (row == menu.last_row)
            kinds += 'Q';
        else
            kinds += '?';
    }
    return kinds;
}

class MenuLayout : public ToolTest {};

TEST_F(MenuLayout, RowsFollowShownButtonsAndJoysticks) {
    const struct {
        std::vector<int> bound;
        int joysticks;
        int last_row;
        std::string kinds;
        std::vector<int> shown;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 15, "LFBBBBBBBBBBTTSQ", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{0, 1, 5}, 0, 6, "LFBBBSQ", {0, 1, 5}},
        {{9, 3}, 1, 6, "LFBBTSQ", {3, 9}},
        {{}, 0, 3, "LFSQ", {}},
        {{}, 2, 5, "LFTTSQ", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kinds);
        ASSERT_EQ(kel_init(), 0);
        setup_menu({}, 0);
        for (int button : c.bound) ASSERT_EQ(kel_add_binding(button, KELK_a), 0);
        menu_setup(nullptr, "unused.conf", c.joysticks);
        EXPECT_EQ(menu.last_row, c.last_row);
        EXPECT_EQ(row_kinds(), c.kinds);
        ASSERT_EQ(shown_button_count(), static_cast<int>(c.shown.size()));
        for (size_t n = 0; n < c.shown.size(); ++n)
            EXPECT_EQ(shown_button(static_cast<int>(n)), c.shown[n]);
        EXPECT_EQ(shown_button(static_cast<int>(c.shown.size())), -1);
        for (int j = 0; j < c.joysticks; ++j)
            EXPECT_EQ(threshold_joystick(2 + shown_button_count() + j), j);
    }
}

// A pad that comes while the tool runs gets its threshold row before Save
// and Quit; a cursor there stays on the row it was on, and rows never go.
TEST_F(MenuLayout, ThresholdRowsForPadsThatCome) {
    const struct {
        int at_start, cursor, added;
        std::string kinds;
        int cursor_after;
    } cases[] = {
        {0, 3, 1, "LFBTSQ", 4},                            // on Save
        {0, 4, 2, "LFBTTSQ", 6},                           // on Quit
        {0, 2, 2, "LFBTTSQ", 2},                           // on the button row
        {1, 4, 2, "LFBTTSQ", 5}, {2, 5, 1, "LFBTTSQ", 5},  // no fewer
        {1, 3, 3, "LFBTTSQ", 3},                           // at most two
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kinds + " from " + std::to_string(c.at_start));
        setup_menu({0}, c.at_start);
        menu.cursor_row = c.cursor;
        menu_add_threshold_rows(c.added);
        EXPECT_EQ(row_kinds(), c.kinds);
        EXPECT_EQ(menu.cursor_row, c.cursor_after);
        EXPECT_EQ(threshold_joystick(3), 0);
    }
}

TEST_F(MenuLayout, WalkStopsAtTheEndOfTheNameListOrOfTheTable) {
    for (int b = 0; b < 10; ++b) ASSERT_EQ(kel_add_binding(b, KELK_a), 0);
    const char *three[] = {"A_BUTTON", "B_BUTTON", "C_BUTTON", nullptr};
    menu_setup(nullptr, "unused.conf", 0);
    menu.button_names = three;
    EXPECT_EQ(shown_button_count(), 3);

    ASSERT_EQ(kel_add_binding(11, KELK_b), 0);  // the table grows to 20
    ASSERT_EQ(kel_resize_buttons(10), 0);       // and back: 11 is gone
    const char *twelve[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", nullptr};
    menu.button_names = twelve;
    EXPECT_EQ(shown_button_count(), 10);
}

// Under a game's list every listed button has a row, bound or not, and the
// table grows to hold them all; the default lists keep the bound-only rule.
TEST_F(MenuLayout, AGamesListGivesEveryListedButtonARow) {
    NameLists names;
    names.buttons.clear();
    for (int i = 1; i <= 23; ++i) names.buttons.push_back("NAME" + std::to_string(i));
    names.buttons_given = true;
    names.refresh();
    ASSERT_EQ(kel_add_binding(4, KELK_a), 0);
    menu_setup(nullptr, "unused.conf", 2, &names);
    EXPECT_GE(kel_button_count, 23);
    EXPECT_EQ(shown_button_count(), 23);
    EXPECT_EQ(shown_button(22), 22);
    EXPECT_EQ(menu.last_row, 3 + 23 + 2);
    EXPECT_EQ(menu.button_names, names.button_names());
    EXPECT_EQ(menu.group_names, names.group_names());

    NameLists defaults;  // no option given
    menu_setup(nullptr, "unused.conf", 2, &defaults);
    EXPECT_EQ(shown_button_count(), 1);
    EXPECT_EQ(shown_button(0), 4);
}

// The window grows with a game's list up to 720 pixels; past that the list
// scrolls just far enough to show the cursor.
TEST_F(MenuLayout, ALongListScrollsWithTheCursor) {
    const struct {
        int rows, height;
    } heights[] = {{4, 480},  {18, 480}, {19, 500},   {3 + 23 + 3, 700},
                   {30, 720}, {31, 720}, {10003, 720}};
    for (const auto &h : heights) EXPECT_EQ(window_height_for(h.rows), h.height) << h.rows;
    EXPECT_EQ(rows_in_window(480), 18);
    EXPECT_EQ(rows_in_window(720), 30);

    NameLists names;
    names.buttons.clear();
    for (int i = 0; i < 10000; ++i) names.buttons.push_back("B" + std::to_string(i));
    names.buttons_given = true;
    names.refresh();
    SDL_Surface *screen =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kWindowWidth, window_height_for(10004), 32, 0, 0, 0, 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->h, 720);
    menu_setup(screen, "unused.conf", 0, &names);
    EXPECT_EQ(menu.last_row, 10003);
    EXPECT_EQ(menu.shown_rows, 30);
    const struct {
        const char *what;
        int cursor, first_row;
    } moves[] = {
        {"the top", 0, 0},
        {"the last row that fits", 29, 0},
        {"one further scrolls one row", 30, 1},
        {"back up within the window", 5, 1},
        {"above it", 0, 0},
        {"Quit (q)", 10003, 9974},
        {"one up stays", 10002, 9974},
        {"back to the top", 0, 0},
        {"Save (s) from there", 10002, 9973},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        menu.cursor_row = m.cursor;
        scroll_to_cursor();
        EXPECT_EQ(menu.first_row, m.first_row);
        EXPECT_TRUE(row_in_window(m.cursor));
        EXPECT_EQ(grid_row(m.cursor), m.cursor - m.first_row);
        EXPECT_LE(grid_row(m.cursor), 29);
        EXPECT_EQ(status_grid_row(), 31);  // under the last shown row, inside the window
    }
    menu.screen = nullptr;
    SDL_FreeSurface(screen);

    // A list that fits: no scrolling, the status line two rows below Quit.
    setup_menu({0, 1}, 2);
    menu.cursor_row = menu.last_row;
    scroll_to_cursor();
    EXPECT_EQ(menu.first_row, 0);
    EXPECT_EQ(status_grid_row(), menu.last_row + 2);
}

TEST_F(MenuLayout, StartValues) {
    setup_menu({0}, 1, "some/path.conf");
    EXPECT_EQ(menu.cursor_row, 0);
    EXPECT_EQ(menu.cursor_column, 1);
    EXPECT_EQ(menu.language, 0);
    EXPECT_EQ(menu.capture, 0);
    EXPECT_STREQ(menu.status, "");
    EXPECT_EQ(menu.button_names, kel_default_button_names);
    EXPECT_STREQ(menu.config_path, "some/path.conf");
}

}  // namespace
