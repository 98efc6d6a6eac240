// The current font: the chosen entry of the font list, opened with SDL_ttf.
// Kept apart from discovery so that the listing builds without SDL_ttf.
#include "font_discovery.h"

#include <SDL_ttf.h>

#include <cstdio>

namespace {

const int point_size = 14;

}  // namespace

// Set by open_current_font; closed by the tool at exit.
TTF_Font *current_font = nullptr;

void open_current_font() {
    if (font_index < 0 || font_index >= font_count) return;
    const font_entry &entry = font_list[font_index];
    // The new font first, so a file that fails to open leaves the tool a font to draw with.
    TTF_Font *font = TTF_OpenFont(entry.path.c_str(), point_size);
    if (!font) {
        std::printf("%s: cannot open font\n", entry.path.c_str());
        return;
    }
    if (current_font) TTF_CloseFont(current_font);
    current_font = font;
    current_font_name = entry.family_name.c_str();
}
