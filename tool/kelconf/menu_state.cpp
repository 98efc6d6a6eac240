// Menu state and row layout.
#include "menu.h"

#include "kelmor.h"

#include <cstring>

// Holds the single menu record and works out where each row stands from a few counts in it, so
// that drawing, cursor and capture agree. menu_setup fills the record and has to run before the
// row functions give useful answers. Menu rows number the whole list; grid_row takes off first_row
// to get the place in the window, and scroll_to_cursor moves first_row. Thresholds, Save and Quit
// are found backwards from last_row.
MenuState menu;

int shown_button_count() {
    int count = 0;
    walk_shown_buttons([&](int32_t) {
        ++count;
        return false;
    });
    return count;
}

int shown_button(int n) {
    int found = -1;
    int seen = 0;
    walk_shown_buttons([&](int32_t index) {
        // seen counts shown buttons while index is the place in the table; a negative n matches
        // none and leaves -1.
        if (seen++ != n) return false;
        found = index;
        return true;
    });
    return found;
}

void menu_setup(SDL_Surface *screen, const char *config_path, int joystick_count,
                const NameLists *names) {
    std::memset(&menu, 0, sizeof menu);
    menu.cursor_row = 0;
    menu.cursor_column = 1;
    menu.language = 0;
    menu.capture = 0;
    menu.button_names = names != nullptr ? names->button_names() : kel_default_button_names;
    menu.group_names = names != nullptr ? names->group_names() : kel_default_group_names;
    menu.names = names;
    menu.every_button_row = names != nullptr && names->buttons_given;
    const int32_t listed = names != nullptr ? static_cast<int32_t>(names->buttons.size()) : 0;
    // Has to come before the rows are counted: the walk stops at kel_button_count, so names past
    // the table's end would get no row.
    if (menu.every_button_row && kel_button_count < listed) kel_resize_buttons(listed);
    menu.screen = screen;
    menu.config_path = config_path;
    menu.joystick_count = joystick_count;
    // Ten shown buttons and one joystick give 3 + 10 + 1 = 14: buttons on rows 2 to 11, Threshold1
    // on 12, Save on 13, Quit on 14.
    menu.last_row = 3 + shown_button_count() + joystick_count;
    menu.first_row = 0;
    menu.shown_rows = screen != nullptr ? rows_in_window(screen->h) : menu.last_row + 1;
    if (menu.shown_rows < 1) menu.shown_rows = 1;
}

// Rows at y 60, 80, ...; one empty row, the status line, then 20 pixels.
int window_height_for(int rows) {
    const int height = 20 * (rows + 1) + 60 + 40;
    return height < kMinWindowHeight   ? kMinWindowHeight
           : height > kMaxWindowHeight ? kMaxWindowHeight
                                       : height;
}

// Undoes window_height_for between its limits: 480 gives 380 / 20 - 1 = 18 rows, and 18 rows need
// 20 * 19 + 100 = 480.
int rows_in_window(int height) { return (height - 60 - 40) / 20 - 1; }

void scroll_to_cursor() {
    if (menu.cursor_row < menu.first_row) menu.first_row = menu.cursor_row;
    if (menu.cursor_row >= menu.first_row + menu.shown_rows)
        menu.first_row = menu.cursor_row - menu.shown_rows + 1;
    if (menu.first_row < 0) menu.first_row = 0;
}

bool row_in_window(int row) {
    return row >= menu.first_row && row < menu.first_row + menu.shown_rows;
}

int grid_row(int row) { return row - menu.first_row; }

int status_grid_row() {
    const int last_shown = menu.last_row < menu.first_row + menu.shown_rows - 1
                               ? menu.last_row
                               : menu.first_row + menu.shown_rows - 1;
    return grid_row(last_shown) + 2;
}

bool is_button_row(int row) { return row >= 2 && row < menu.last_row - menu.joystick_count - 1; }

bool is_threshold_row(int row) {
    return row > menu.last_row - menu.joystick_count - 2 && row < menu.last_row - 1;
}

// With last_row 15 and two joysticks, row 12 gives 12 - 11 - 1 = 0 and row 13 gives 1.
int threshold_joystick(int row) { return row - (menu.last_row - menu.joystick_count - 2) - 1; }

void menu_add_threshold_rows(int joystick_count) {
    if (joystick_count > 2) joystick_count = 2;
    const int added = joystick_count - menu.joystick_count;
    if (added <= 0) return;
    // The new rows go in before Save and Quit; a cursor there stays on them.
    if (menu.cursor_row >= menu.last_row - 1) menu.cursor_row += added;
    menu.joystick_count = joystick_count;
    menu.last_row += added;
    if (menu.screen == nullptr) menu.shown_rows = menu.last_row + 1;
    scroll_to_cursor();
}
