// The directory search and the face opening that font discovery rests on,
// one implementation per platform (font_dir_unix.cpp, font_dir_win.cpp).
// Internal to font discovery.
#ifndef KELCONF_FONT_DIR_SYS_H
#define KELCONF_FONT_DIR_SYS_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

struct font_search;

// Starts a search for font files (see font_iter in font_discovery.h) under
// dirs and writes the first path found into path. Returns null when nothing
// matches or no directory exists.
font_search *font_find_first(const std::vector<std::string> &dirs, std::string &path);

// Writes the next path found into path and returns 1; 0 when there are no more.
int font_find_next(font_search *search, std::string &path);

// Ends the search.
void font_find_close(font_search *search);

// Opens face 0 of the font file at path (as the search gave it) with
// library; FreeType's error code, 0 on success.
FT_Error font_open_face(FT_Library library, const std::string &path, FT_Face *face);

#endif
