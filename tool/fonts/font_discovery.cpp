// Font discovery: the font list, the font file iterator, the face test and
// the discovery run, with FreeType alone. The directory search itself is the
// platform's (font_dir_sys.h); opening the current font is font_current.cpp's.
#include "font_discovery.h"

#include "font_dir_sys.h"

#include FT_SFNT_NAMES_H

#include <cstdio>
#include <cstdlib>

// Built once by find_fonts; read by the tool's drawing and font row.
font_entry font_list[FONT_LIST_SIZE];
int32_t font_count = 0;
// Moved by the tool's main loop; read by open_current_font.
int32_t font_index = 0;
// Set by open_current_font; cleared by a new discovery run.
const char *current_font_name = nullptr;

struct font_iter {
    std::vector<std::string> dirs;  // where the search runs
    font_search *handle;            // null until a search has been started
    int first;                      // 1 until the first successful search start
    std::string path;               // the path handed out last
};

namespace {

const int japanese_language_id = 0x0411;

// The last component of a path: what a face without a family name is listed as.
std::string file_name_of(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");  // either separator, as Windows takes both
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

font_iter *font_iter_new() {
    std::vector<std::string> dirs;
    font_dir(dirs);  // without a home directory, the system directories still count
    return font_iter_new(dirs);
}

font_iter *font_iter_new(const std::vector<std::string> &dirs) {
    return new font_iter{dirs, nullptr, 1, std::string()};
}

const char *font_iter_next(font_iter *iter) {
    if (iter->first) {
        iter->handle = font_find_first(iter->dirs, iter->path);
        if (!iter->handle) return nullptr;
        iter->first = 0;
        return iter->path.c_str();
    }
    if (!font_find_next(iter->handle, iter->path)) return nullptr;
    return iter->path.c_str();
}

void font_iter_free(font_iter *iter) {
    if (!iter) return;
    if (iter->handle) font_find_close(iter->handle);
    delete iter;
}

int is_japanese_font(FT_Face face) {
    if (!FT_IS_SFNT(face)) return 0;
    const FT_UInt names = FT_Get_Sfnt_Name_Count(face);
    FT_UInt i = 0;
    for (; i < names; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) == 0 && name.language_id == japanese_language_id)
            break;
    }
    if (i == names) return 0;
    for (FT_Int map = 0; map < face->num_charmaps; ++map)
        if (face->charmaps[map]->encoding == FT_ENCODING_UNICODE) return 1;
    return 0;
}

void find_fonts() {
    std::vector<std::string> dirs;
    font_dir(dirs);
    find_fonts_in(dirs);
}

void find_fonts_in(const std::vector<std::string> &dirs) {
    font_iter *iter = font_iter_new(dirs);
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::printf("ftlib error\n");
        std::fflush(stdout);  // abort does not flush
        std::abort();
    }

    // A second run replaces the list; a name pointing into the old one would dangle.
    for (font_entry &entry : font_list) entry = font_entry();
    current_font_name = nullptr;

    int32_t count = 0;
    // The count is tested first: after the 16th font no further file is opened.
    while (count < FONT_LIST_SIZE) {
        const char *path = font_iter_next(iter);
        if (!path) break;
        FT_Face face;
        if (font_open_face(library, path, &face) != 0) continue;  // not a font: no face, no line
        if (is_japanese_font(face)) {
            font_entry &entry = font_list[count];
            entry.path = path;
            entry.family_name = face->family_name ? face->family_name : file_name_of(entry.path);
            std::printf("%s\n", entry.family_name.c_str());
            std::printf("%s\n", entry.path.c_str());
            ++count;
        }
        FT_Done_Face(face);
    }
    font_count = count;

    FT_Done_FreeType(library);
    font_iter_free(iter);
}
