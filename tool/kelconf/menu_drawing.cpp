// Drawing of the one screen and its interface texts in English or Japanese.
#include "menu.h"

#include "font_discovery.h"
#include "kelmor.h"
#include "title_bar.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char *const kLanguageNames[2] = {"english", "japanese"};
const char kToolTitle[] = "Kelmor config tool";
// A row's name or label stays this far left of the bindings' column.
const int kNameWidth = 160 - 8;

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

int text_width(const std::string &text) {
    int width = 0, height = 0;
    return TTF_SizeUTF8(current_font, text.c_str(), &width, &height) == 0 ? width : 0;
}

}  // namespace

const char *translate(const char *text) {
    if (menu.language == 0 || text == nullptr) return text;
    for (const auto &entry : kTranslations)
        if (std::strcmp(text, entry[0]) == 0) return entry[1];
    return text;
}

std::string fitted_text(const char *text, int width) {
    if (text == nullptr) return "";
    const std::string whole = text;
    if (current_font == nullptr || text_width(whole) <= width) return whole;
    // The fonts the tool takes have "…"; a font without it gets "...".
    const std::string ellipsis = TTF_GlyphIsProvided(current_font, 0x2026) ? "\u2026" : "...";
    const auto cut = [&](size_t bytes) {
        std::string part = whole.substr(0, bytes);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        return part + ellipsis;
    };
    // The longest start of whole, ending before a character, that fits.
    std::vector<size_t> ends;
    for (size_t i = 1; i < whole.size(); ++i)
        if ((static_cast<unsigned char>(whole[i]) & 0xC0u) != 0x80u) ends.push_back(i);
    size_t low = 0, high = ends.size(), best = 0;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (text_width(cut(ends[middle])) <= width) {
            best = ends[middle];
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return cut(best);
}

const char *shown_title() {
    const char *game = menu.names != nullptr ? menu.names->title_in(menu.language) : nullptr;
    return game != nullptr ? game : translate(kToolTitle);
}

namespace {

// The title bar: the shown title where it can show it whole (title_bar.h),
// else the English one.  Given to SDL only when it changes.
void show_caption() {
    const char *english = menu.names != nullptr ? menu.names->title_in(0) : nullptr;
    const char *caption = title_bar_shows(shown_title()) ? shown_title()
                          : english != nullptr           ? english
                                                         : kToolTitle;
    char *now = nullptr;
    SDL_WM_GetCaption(&now, nullptr);
    if (now == nullptr || std::strcmp(now, caption) != 0) SDL_WM_SetCaption(caption, caption);
}

// A text as it is, without translation: a game's title or label.
void draw_as_is(const char *text, int column, int row, SDL_Color colour) {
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

}  // namespace

void draw_text(const char *text, int column, int row, SDL_Color colour) {
    draw_as_is(translate(text), column, row, colour);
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
    show_caption();
    draw_as_is(fitted_text(shown_title(), menu.screen->w - 40).c_str(), 0, -2, kBlack);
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
        // The game's label in the shown language, else the name (the
        // tool's own Japanese for the default names), cut to its column.
        const char *label =
            menu.names != nullptr ? menu.names->button_label(button, menu.language) : nullptr;
        draw_as_is(
            fitted_text(label != nullptr ? label : translate(menu.button_names[button]), kNameWidth)
                .c_str(),
            0, grid_row(row), kBlack);
        bool cursor_cell_drawn = false;
        for (int k = 0; k < 2 && kel_bindings[button][k] != KEL_UNUSED; ++k) {
            const char *name = kel_input_name(kel_bindings[button][k]);
            if (name != nullptr) draw_label(name, k + 1, row);
            cursor_cell_drawn =
                cursor_cell_drawn || (name != nullptr && k + 1 == menu.cursor_column);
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
