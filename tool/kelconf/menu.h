// The config tool's state between two events, its row layout, drawing and
// capture.  Everything is process-global and runs on the one thread that
// handles SDL's events.
#ifndef KELCONF_MENU_H
#define KELCONF_MENU_H

#include "kelmor.h"
#include "name_lists.h"

#include <SDL.h>

#include <cstdint>
#include <string>

// ---- Menu state and row layout -------------------------------------------

struct MenuState {
    int cursor_row;                   // 0 .. last_row
    int cursor_column;                // 1 or 2: binding (column - 1) on a user-button row
    int language;                     // 0 English, 1 Japanese
    int capture;                      // 1 while capture mode is on
    int last_row;                     // row of "Quit"; one further for each threshold row added
    char status[256];                 // line drawn below the menu
    int joystick_count;               // 0, 1 or 2
    const char *const *button_names;  // user-button names in row order
    const char *const *group_names;
    const NameLists *names;  // a game's title, labels and contexts; nullptr without
    bool every_button_row;   // a game's list: every listed button has a row
    SDL_Surface *screen;
    const char *config_path;
    int first_row;   // menu row at the top of the list, scrolled to the cursor
    int shown_rows;  // menu rows the window holds; all of them without a screen
};

extern MenuState menu;

// Resets the record to its start values for the given configuration path,
// counts the shown user buttons and fixes the last row.  With a game's
// names (names->buttons_given) every listed user button gets a row, and the
// user-button table grows to hold them all; without, the default lists.
void menu_setup(SDL_Surface *screen, const char *config_path, int joystick_count,
                const NameLists *names = nullptr);

// The user buttons that get a row, in row order: walking the name list while
// the name is set and the index is below kel_button_count, those whose
// binding 0 is set, or all of them under a game's list.  Calls visit(index)
// for each until it returns true.  The one walk that the layout, the drawing
// and binding capture share.
template <class Visit>
void walk_shown_buttons(Visit &&visit) {
    const char *const *names = menu.button_names;
    for (int32_t i = 0; names != nullptr && names[i] != nullptr && i < kel_button_count; ++i)
        if ((menu.every_button_row || kel_bindings[i][0] != KEL_UNUSED) && visit(i)) return;
}

// A threshold row for each of joystick_count joysticks (at most 2): rows
// for joysticks whose pad came while the tool runs; rows are never taken
// away.
void menu_add_threshold_rows(int joystick_count);

int shown_button_count();

// User-button index of the n-th shown user button (from 0), or -1.
int shown_button(int n);

// The window: 480 wide, 480 high or taller for a game's long list, at most
// kMaxWindowHeight; a list longer than that holds scrolls.  Grid row r of
// the window is at y = 20 * r + 60: the title above row 0, the status line
// two rows below the last shown row.
constexpr int kWindowWidth = 480;
constexpr int kMinWindowHeight = 480;
constexpr int kMaxWindowHeight = 720;
// The height for rows menu rows (0 .. rows - 1) and the status line.
int window_height_for(int rows);
// Menu rows that a window of the given height shows.
int rows_in_window(int height);

// Scrolls the list (first_row) just so far that the cursor row is shown.
void scroll_to_cursor();
// Whether menu row row is in the window, and its grid row there.
bool row_in_window(int row);
int grid_row(int row);
// Grid row of the status line: two below Quit, or below the last shown row.
int status_grid_row();

// Row kinds of the layout: 0 language, 1 font, user buttons, thresholds,
// Save (last row - 1) and Quit (last row).
bool is_button_row(int row);
bool is_threshold_row(int row);
int threshold_joystick(int row);  // 0 for "Threshold1", 1 for "Threshold2"

// ---- Capture --------------------------------------------------------------

// Calibration record per [joystick][axis]: largest and smallest value seen,
// and the rest position (always 0).
struct CalibrationRecord {
    int16_t maximum, minimum, rest;
};
extern CalibrationRecord calibration[2][2];

// How far from rest a stick may go and still count as resting: a tenth of
// full travel, well above a resting stick's noise.  A side whose extreme
// stays within it keeps its threshold.
constexpr int32_t kCalibrationDeadZone = 3277;

void reset_calibration();
// Takes code as the new binding in the cursor cell; KEL_UNUSED is ignored.
void capture_binding(int32_t code);
// Notes the joystick's thresholds as calibration begins (a side that is
// never pushed keeps them) and shows them.
void begin_calibration(int joy);
// Status line := the joystick's LEFT, DOWN, UP and RIGHT thresholds.
void show_thresholds(int joy);
// Widens the extremes of the cursor row's joystick and rewrites its four
// thresholds; an activation input ends calibration.
void calibrate_joystick(const SDL_Event *event);

// ---- Drawing --------------------------------------------------------------

// Text after translation into the current language.
const char *translate(const char *text);
// A text as it fits in width pixels of the current font: whole, or cut
// where it leaves room for an ellipsis after it.
std::string fitted_text(const char *text, int width);
// The title of the top line and the title bar: the game's in the current
// language, else the tool's own.
const char *shown_title();
void draw_text(const char *text, int column, int row, SDL_Color colour);
void draw_label(const char *text, int column, int row);
void draw_value(const char *text, int row);
void draw_menu();

#endif
