// Font discovery for the config tool.
//
// At start-up find_fonts searches the system's fonts directories for
// Japanese-capable TrueType fonts (a name record in Japanese and a Unicode
// character map) and lists at most 16 of them in font_list, printing each
// accepted font's family name and path. open_current_font then opens the
// entry at font_index with SDL_ttf for drawing. Everything runs on the tool's
// one thread; the list is built once and never changed afterwards.
//
// Calling order: TTF_Init, find_fonts, font_index = 0, open_current_font;
// again open_current_font whenever font_index moves; at exit the tool closes
// current_font with TTF_CloseFont.
#ifndef KELCONF_FONT_DISCOVERY_H
#define KELCONF_FONT_DISCOVERY_H

#include <ft2build.h>
#include FT_FREETYPE_H

// SDL_ttf's font record, as SDL_ttf.h declares it: only the current font
// (font_current.cpp) needs SDL_ttf itself, so the listing builds without it.
typedef struct _TTF_Font TTF_Font;

#include <cstdint>
#include <string>
#include <vector>

// ---- The font list -------------------------------------------------------

enum { FONT_LIST_SIZE = 16 };

// One accepted font. Entries at and beyond font_count are empty.
struct font_entry {
    std::string path;         // the fonts directory followed by the file's path in it
    std::string family_name;  // FreeType's family name, or the file name when it has none
};

extern font_entry font_list[FONT_LIST_SIZE];  // in the order discovery accepted them
extern int32_t font_count;                    // filled entries, 0 .. 16
extern int32_t font_index;                    // chosen entry; set by the tool's main loop
extern TTF_Font *current_font;                // the font every text is drawn with, or null
extern const char *current_font_name;         // family name of the open entry (points into
                                              // font_list, not a copy), or null

// ---- The fonts directories -----------------------------------------------

// Replaces dirs with this system's fonts directories in search order.
// Unix-like systems: /usr/share/fonts, /usr/local/share/fonts, then
// ~/.local/share/fonts and ~/.fonts of the user running the tool (home from
// the password database). Windows: the Windows directory's Fonts, then the
// per-user fonts folder (LocalAppData\Microsoft\Windows\Fonts).
// Returns 1, or 0 when the home directory (on Windows either folder) is
// unknown; dirs then holds the directories that are known.
int font_dir(std::vector<std::string> &dirs);

// ---- Font file iterator --------------------------------------------------

// Yields every regular file under the given directories whose name contains
// ".tt" in any letter case (the "*.tt*" pattern): each directory in turn.
// Unix-like systems walk each directory recursively, hand its files out in
// sorted path order and a file reached twice (through a symbolic link) only
// the first time. Windows lists each directory itself only, with the
// system's wildcard search, in name order regardless of letter case.
// Directories that do not exist are skipped.
struct font_iter;

font_iter *font_iter_new();  // over font_dir's directories
font_iter *font_iter_new(const std::vector<std::string> &dirs);

// The next path, or null when there are no more (and on every later call).
// The string belongs to the iterator and is valid until the next call.
const char *font_iter_next(font_iter *iter);

void font_iter_free(font_iter *iter);  // ends the search; null is allowed

// ---- Discovery -----------------------------------------------------------

// 1 when the face is SFNT based, has a name record in language 0x0411
// (Japanese, whatever its platform or name ID) and a Unicode character map;
// 0 otherwise.
int is_japanese_font(FT_Face face);

// Fills font_list and font_count from font_dir's directories, printing for
// each accepted font its family name, then its path, each on a line.
// Prints "ftlib error" and aborts when FreeType cannot be started.
void find_fonts();

// The same over the given directories (find_fonts passes font_dir's).
void find_fonts_in(const std::vector<std::string> &dirs);

// ---- The current font ----------------------------------------------------

// Opens the entry at font_index at 14 points, then closes the previous font,
// and points current_font_name at the entry's family name. When SDL_ttf
// cannot open the file it prints "<path>: cannot open font" and keeps the
// font and name it had. With no entry at font_index (an empty list) it does
// nothing. Needs TTF_Init.
void open_current_font();

#endif
