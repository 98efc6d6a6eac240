// Start-up, the main loop and leaving.
#include "main_loop.h"

#include "font_discovery.h"
#include "fresh_press.h"
#include "kelmor.h"
#include "menu.h"
#include "tool_load.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <string>

bool status_kept = false;

void keep_status_line() { status_kept = true; }

void end_status_frame() {
    if (!status_kept) menu.status[0] = '\0';
    status_kept = false;
}

namespace {

// The lists of the command line, which the menu points into for the run.
NameLists tool_names;
std::string tool_path;

// The name of each joystick's pad as the console last told it; "" for none.
std::string pad_names[2];
// How often the loop looks for pads that came or went while no event comes.
const Uint32 kPadCheckMs = 10;

// Drivers that show the player nothing: classic SDL's text-mode ones and
// SDL2's (under sdl12-compat) that draw into memory.  Taken only when the
// user asked for one through SDL_VIDEODRIVER.
bool shows_nothing(const char *driver) {
    for (const char *blind : {"aalib", "caca", "offscreen", "dummy"})
        if (std::strcmp(driver, blind) == 0) return true;
    return false;
}

bool display_missing() {
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') return false;
    char driver[64] = "";
    return SDL_VideoDriverName(driver, sizeof driver) != nullptr && shows_nothing(driver);
}

int no_display() {
    std::fprintf(stderr, "utf_kelconf: no display\n");
    SDL_Quit();
    return 1;
}

// 480 x 480, taller when a game's list has more rows than that holds (with
// up to two threshold rows), up to the height past which the list scrolls.
int window_height() {
    if (!tool_names.buttons_given) return kMinWindowHeight;
    const int64_t rows = 4 + static_cast<int64_t>(tool_names.buttons.size()) + 2;
    return window_height_for(rows > 1000 ? 1000 : static_cast<int>(rows));
}

// The leading device indexes 0 and 1 that the library opened.  SDL 1.2's
// SDL_JoystickOpened reads a table that does not exist when its joystick
// subsystem failed to start, so it is only asked about attached devices.
int count_open_joysticks() {
    int count = 0;
    while (count <= 1 && count < SDL_NumJoysticks() && SDL_JoystickOpened(count)) ++count;
    return count;
}

// The console's lines for pads that came or went since it last told them,
// and a threshold row for each joystick that has had a pad.
void tell_pads() {
    int highest = menu.joystick_count;
    for (int32_t j = 0; j < 2; ++j) {
        const char *name = kel_joystick_name(j);
        const std::string now = name != nullptr ? name : "";
        if (now == pad_names[j]) continue;
        if (!pad_names[j].empty()) std::printf("joystick removed: %s\n", pad_names[j].c_str());
        if (!now.empty()) std::printf("joystick plugged in: %s\n", now.c_str());
        pad_names[j] = now;
        if (!now.empty() && j + 1 > highest) highest = j + 1;
    }
    menu_add_threshold_rows(highest);
}

// SDL_WaitEvent as SDL 1.2 does it (pump, take one, wait 10 ms), with the
// library's update in between, which finds pads that come and go.  1 with
// an event, 0 when the pads changed (the menu is drawn again), -1 when SDL
// cannot give events.
int wait_for_event(SDL_Event *event) {
    for (;;) {
        kel_update();
        if (kel_joysticks_changed()) {
            tell_pads();
            return 0;
        }
        const int n = SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS);
        if (n != 0) return n > 0 ? 1 : -1;
        SDL_Delay(kPadCheckMs);
    }
}

// The first font of the list that opens; none when no listed font does.
void open_first_usable_font() {
    for (font_index = 0; font_index < font_count; ++font_index) {
        open_current_font();
        if (current_font != nullptr) return;
    }
    font_index = 0;
}

void move_cursor_row(int delta) {
    const int row = menu.cursor_row + delta;
    if (row >= 0 && row <= menu.last_row) menu.cursor_row = row;
}

// Right (+1) or left (-1) on the cursor row.
void move_sideways(int delta) {
    if (menu.cursor_row == 0) {
        const int language = menu.language + delta;
        if (language >= 0 && language <= 1) menu.language = language;
    } else if (menu.cursor_row == 1) {
        const int index = font_index + delta;
        if (index >= 0 && index <= font_count - 1) font_index = index;
        open_current_font();  // also when the index stayed at an end
    } else {
        const int column = menu.cursor_column + delta;
        if (column >= 1 && column <= 2) menu.cursor_column = column;
    }
}

void save() {
    int32_t kept = 0;
    const int result =
        kel_save_config_keeping(menu.config_path, menu.button_names, menu.group_names, &kept);
    std::printf("save to %s\n", menu.config_path);
    if (result != 0) std::printf("%s: cannot save\n", menu.config_path);
    if (kept > 0) std::printf("kept %d lines for other buttons\n", static_cast<int>(kept));
    // The window tells either outcome; both stay as long as "Saved!" does.
    std::snprintf(menu.status, sizeof menu.status, "%s", result == 0 ? "Saved!" : "Save failed!");
    keep_status_line();
}

// Activation; true when it leaves the loop.
bool activate() {
    if (menu.cursor_row == menu.last_row) return true;
    if (menu.cursor_row == menu.last_row - 1)
        save();
    else if (menu.cursor_row > 1)
        menu.capture = 1;
    if (menu.capture && is_threshold_row(menu.cursor_row)) {
        // Calibration starts from the thresholds as they are, shown at once.
        begin_calibration(threshold_joystick(menu.cursor_row));
        keep_status_line();
    }
    return false;
}

}  // namespace

int start_tool(const CommandLine &line) {
    status_kept = false;
    reset_calibration();
    reset_fresh_press();
    tool_names = line.names;
    // The first path counts; further ones are ignored.
    tool_path = line.paths.empty() ? kDefaultConfigPath : line.paths.front();
    const char *path = tool_path.c_str();

    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    if (display_missing()) return no_display();
    SDL_Surface *screen = SDL_SetVideoMode(kWindowWidth, window_height(), 32, 0);
    if (screen == nullptr) return no_display();
    TTF_Init();
    kel_init();
    // The tool opens no joystick of its own, so that restarting SDL's
    // joysticks for a pad that comes takes nothing from it.
    kel_set_joystick_hotplug(1);
    for (int32_t j = 0; j < 2; ++j)
        pad_names[j] = kel_joystick_name(j) != nullptr ? kel_joystick_name(j) : "";

    const int joysticks = count_open_joysticks();
    std::printf("%d joysticks detected\n", joysticks);
    const char *defaults = line.defaults.empty() ? nullptr : line.defaults.c_str();
    switch (load_tool_config(path, defaults, tool_names)) {
    case ToolLoad::loaded:
        break;
    case ToolLoad::from_defaults:
        std::printf("no %s yet: starting from %s\n", path, defaults);
        break;
    case ToolLoad::cannot_load:
        std::printf("%s: cannot load\n", path);
        return 1;
    case ToolLoad::bad_defaults:
        std::printf("%s: cannot load\n", defaults);
        return 1;
    }
    find_fonts();
    menu_setup(screen, path, joysticks, &tool_names);
    current_font = nullptr;
    open_first_usable_font();
    if (current_font == nullptr) {
        std::printf("no Japanese TrueType font found\n");
        SDL_Quit();
        return 1;
    }
    return 0;
}

bool handle_event(const SDL_Event &event, Uint32 ticks) {
    const int32_t code = kel_translate_event(&event);
    if (code == KELE_QUIT) return true;
    if (stale_press(event, ticks)) {
        keep_status_line();  // as for any input the loop does not act on
        return false;
    }
    if (menu.capture) {
        if (is_threshold_row(menu.cursor_row))
            calibrate_joystick(&event);
        else
            capture_binding(code);
        return false;
    }
    switch (code) {
    case KELK_DOWN:
    case KELJ1_DOWN:
        move_cursor_row(+1);
        break;
    case KELK_UP:
    case KELJ1_UP:
        move_cursor_row(-1);
        break;
    case KELK_RIGHT:
    case KELJ1_RIGHT:
        move_sideways(+1);
        break;
    case KELK_LEFT:
    case KELJ1_LEFT:
        move_sideways(-1);
        break;
    case KELJ1_BUTTON0:
    case KELK_z:
    case KELK_SPACE:
    case KELK_RETURN:
        return activate();
    case KELK_s:
        menu.cursor_row = menu.last_row - 1;
        break;
    case KELK_q:
    case KELK_ESCAPE:
        menu.cursor_row = menu.last_row;
        break;
    default:
        keep_status_line();
        break;
    }
    return false;
}

int run_main_loop() {
    for (;;) {
        draw_menu();
        end_status_frame();
        SDL_Event event;
        const int got = wait_for_event(&event);
        if (got < 0) {
            std::printf("cannot wait for events: %s\n", SDL_GetError());
            return 1;
        }
        // The status line stays when only the pads changed.
        if (got == 0) keep_status_line();
        if (got > 0 && handle_event(event, SDL_GetTicks())) return 0;
    }
}

int leave_tool() {
    if (current_font != nullptr) TTF_CloseFont(current_font);
    current_font = nullptr;
    SDL_Quit();
    return 0;
}
