// The lines of a names file, one at a time: what each line form gives, and
// why a line is not understood.
#ifndef KELCONF_NAMES_FILE_H
#define KELCONF_NAMES_FILE_H

#include "name_lists.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// What one names file gave, by kind of line.  A kind the file has replaces
// that kind in the lists it is read into (take_names_file).
struct NamesFile {
    std::string path;
    std::vector<std::string> buttons, groups, button_where, group_where;
    bool has_buttons = false, has_groups = false;
    std::string title[2];
    int title_line[2] = {0, 0};  // 0 while no title line came
    std::vector<NameLabel> labels[2];
    std::vector<ContextMember> contexts;
    std::map<std::string, int> label_line[2];                        // by name
    std::map<std::pair<std::string, std::string>, int> member_line;  // by context and name
    bool has_labels[2] = {false, false};
    bool has_contexts = false;
    bool has_any = false;  // a line of any kind
};

// Takes line number `number` (from 1, without its line end) of file->path:
// "" when it is understood, else the fault as "PATH:LINE: why".
std::string take_names_line(std::string line, int number, NamesFile *file);

// Puts what the file gave into lists, which the caller then refreshes
// (NameLists::refresh); "" or the fault "PATH: why" when the file has no
// line of any kind.
std::string take_names_file(const NamesFile &file, NameLists *lists);

#endif
