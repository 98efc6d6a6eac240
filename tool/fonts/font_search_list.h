// The search that both platform layers of font_dir_sys.h hand out: they
// collect every matching path in order, and this hands them out one by one.
#ifndef KELCONF_FONT_SEARCH_LIST_H
#define KELCONF_FONT_SEARCH_LIST_H

#include <cstddef>
#include <string>
#include <vector>

struct font_search {
    std::vector<std::string> paths;  // every match, in the order handed out
    size_t next;                     // index of the next path to hand out
};

// A search over paths with the first one written into path; null when paths
// is empty.
font_search *font_search_over(std::vector<std::string> paths, std::string &path);

#endif
