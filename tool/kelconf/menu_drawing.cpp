// Drawing of the one screen and its interface texts in English or Japanese.
#include "menu.h"

#include "font_discovery.h"
#include "kelmor.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>

namespace {

const char *const kLanguageNames[2] = {"english", "japanese"};

// English key and Japanese text of every translated interface text.
const char *const kTranslations[19][2] = {
    {"Kelmor config tool", "Kelmor 設定ツール"},
    {"english", "英語"},
    {"japanese", "日本語"},
    {"language", "言語"},
    {"font", "フォント"},
    {"A_BUTTON", "Aボタン"},
    {"B_BUTTON", "Bボタン"},
    {"C_BUTTON", "Cボタン"},
    {"D_BUTTON", "Dボタン"},
    {"E_BUTTON", "Eボタン"},
    {"UP_BUTTON", "上ボタン"},
    {"RIGHT_BUTTON", "右ボタン"},
    {"DOWN_BUTTON", "下ボタン"},
    {"LEFT_BUTTON", "左ボタン"},
    {"END_BUTTON", "終了ボタン"},
    {"Saved!", "保存しました"},
    {"Threshold1", "軸設定1"},
    {"Threshold2", "軸設定2"},
    {"Save failed!", "保存に失敗しました"},
};

const SDL_Color kBlack = {0, 0, 0, 0};
const SDL_Color kRed = {255, 0, 0, 0};
const SDL_Color kBlue = {0, 0, 255, 0};

SDL_Color cursor_colour() { return menu.capture ? kBlue : kRed; }

}  // namespace

const char *translate(const char *text) {
    if (menu.language == 0 || text == nullptr) return text;
    for (const auto &entry : kTranslations)
        if (std::strcmp(text, entry[0]) == 0) return entry[1];
    return text;
}

void draw_text(const char *text, int column, int row, SDL_Color colour) {
    text = translate(text);
    if (text == nullptr || current_font == nullptr || menu.screen == nullptr) return;
    SDL_Surface *rendered = TTF_RenderUTF8_Solid(current_font, text, colour);
    if (rendered == nullptr) return;  // an empty text renders to nothing
    SDL_Rect at;
    at.x = static_cast<Sint16>(160 * column + 20);
    at.y = static_cast<Sint16>(20 * row + 60);
    at.w = at.h = 0;
    SDL_BlitSurface(rendered, nullptr, menu.screen, &at);
    SDL_FreeSurface(rendered);
}

void draw_label(const char *text, int column, int row) {
    if (!row_in_window(row)) return;
    const bool at_cursor = column == menu.cursor_column && row == menu.cursor_row;
    draw_text(text, column, grid_row(row), at_cursor ? cursor_colour() : kBlack);
}

void draw_value(const char *text, int row) {
    if (!row_in_window(row)) return;
    draw_text(text, 1, grid_row(row), row == menu.cursor_row ? cursor_colour() : kBlack);
}

void draw_menu() {
    if (menu.screen == nullptr) return;
    scroll_to_cursor();
    SDL_FillRect(menu.screen, nullptr, SDL_MapRGB(menu.screen->format, 255, 255, 255));
    draw_text("Kelmor config tool", 0, -2, kBlack);
    draw_label("language", 0, 0);
    draw_value(kLanguageNames[menu.language == 1 ? 1 : 0], 0);
    draw_label("font", 0, 1);
    draw_value(current_font_name, 1);

    // Only the rows in the window are drawn; the walk past them costs no
    // rendering, and stops after the last shown row.
    int row = 2;
    walk_shown_buttons([&](int32_t button) {
        if (row >= menu.first_row + menu.shown_rows) return true;
        if (!row_in_window(row)) {
            ++row;
            return false;
        }
        draw_label(menu.button_names[button], 0, row);
        bool cursor_cell_drawn = false;
        for (int k = 0; k < 2 && kel_bindings[button][k] != KEL_UNUSED; ++k) {
            const char *name = kel_input_name(kel_bindings[button][k]);
            if (name != nullptr) draw_label(name, k + 1, row);
            cursor_cell_drawn = cursor_cell_drawn || (name != nullptr && k + 1 == menu.cursor_column);
        }
        // A game's rows may be bound to nothing: the cursor then needs a
        // mark of its own to be seen.
        if (menu.every_button_row && row == menu.cursor_row && !cursor_cell_drawn)
            draw_label("-", menu.cursor_column, row);
        ++row;
        return false;
    });
    for (int k = 1; k <= menu.joystick_count; ++k) {
        char label[32];
        std::snprintf(label, sizeof label, "Threshold%d", k);
        draw_value(label, menu.last_row - 2 - menu.joystick_count + k);
    }
    draw_value("Save", menu.last_row - 1);
    draw_value("Quit", menu.last_row);
    draw_text(menu.status, 0, status_grid_row(), kBlack);
    SDL_UpdateRect(menu.screen, 0, 0, 0, 0);
}
