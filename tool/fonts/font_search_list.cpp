// font_find_next and font_find_close for every platform: the platform layer
// only lists the paths.
#include "font_dir_sys.h"
#include "font_search_list.h"

#include <utility>

font_search *font_search_over(std::vector<std::string> paths, std::string &path) {
    if (paths.empty()) return nullptr;
    font_search *search = new font_search{std::move(paths), 1};
    path = search->paths[0];
    return search;
}

int font_find_next(font_search *search, std::string &path) {
    if (search->next >= search->paths.size()) return 0;
    path = search->paths[search->next++];
    return 1;
}

void font_find_close(font_search *search) { delete search; }
