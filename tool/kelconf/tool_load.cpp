// The player's file over the game's defaults.
#include "tool_load.h"

#include "kelmor.h"

#include <array>
#include <vector>

namespace {

// What a load of the defaults file put into the tables.
struct TableCopy {
    // One entry for each row the tables had when copied, so the vectors' sizes tell fill_from how
    // far the defaults reach.
    std::vector<std::array<int16_t, KEL_MAX_BINDINGS>> bindings;
    std::vector<std::array<int16_t, 4>> groups;
    int32_t neg[2][2], pos[2][2];
};

// Copies by value, because load_tool_config starts the tables over before it reads the player's
// file.
TableCopy copy_tables() {
    TableCopy copy;
    for (int32_t b = 0; b < kel_button_count; ++b) {
        std::array<int16_t, KEL_MAX_BINDINGS> row;
        for (int k = 0; k < KEL_MAX_BINDINGS; ++k) row[k] = kel_bindings[b][k];
        copy.bindings.push_back(row);
    }
    for (int32_t g = 0; g < kel_group_count; ++g)
        copy.groups.push_back(
            {kel_groups[g][0], kel_groups[g][1], kel_groups[g][2], kel_groups[g][3]});
    for (int j = 0; j < 2; ++j)
        for (int axis = 0; axis < 2; ++axis) {
            copy.neg[j][axis] = kel_neg_threshold[j][axis];
            copy.pos[j][axis] = kel_pos_threshold[j][axis];
        }
    return copy;
}

void set_thresholds(const TableCopy &copy) {
    for (int j = 0; j < 2; ++j)
        for (int axis = 0; axis < 2; ++axis) {
            kel_neg_threshold[j][axis] = copy.neg[j][axis];
            kel_pos_threshold[j][axis] = copy.pos[j][axis];
        }
}

// The copy's entry for every user button without a binding and every group
// that is not complete; the calls grow the tables where the copy reaches
// further.
void fill_from(const TableCopy &copy) {
    for (size_t b = 0; b < copy.bindings.size(); ++b) {
        const int32_t button = static_cast<int32_t>(b);
        // One binding of the player's is enough to keep the defaults out: with A in the player's
        // file and B and C in the defaults, the button has A alone.
        if (kel_binding_count(button) != 0) continue;
        for (int k = 0; k < KEL_MAX_BINDINGS && copy.bindings[b][k] != KEL_UNUSED; ++k)
            kel_add_binding(button, copy.bindings[b][k]);
    }
    for (size_t g = 0; g < copy.groups.size(); ++g) {
        const int32_t group = static_cast<int32_t>(g);
        const std::array<int16_t, 4> &e = copy.groups[g];
        // A group is taken whole or not at all: a default with an unset direction is passed over,
        // and an incomplete group of the player's gets all four directions from the default.
        if (kel_group_complete(group) || e[0] == KEL_UNUSED || e[1] == KEL_UNUSED ||
            e[2] == KEL_UNUSED || e[3] == KEL_UNUSED)
            continue;
        kel_set_group(group, e[0], e[1], e[2], e[3]);
    }
}

}  // namespace

ToolLoad load_tool_config(const char *path, const char *defaults_path, const NameLists &names) {
    const char *const *buttons = names.button_names();
    const char *const *groups = names.group_names();
    if (defaults_path == nullptr)
        return kel_load_config(path, buttons, groups) == 0 ? ToolLoad::loaded
                                                           : ToolLoad::cannot_load;

    if (kel_load_config(defaults_path, buttons, groups) != 0) return ToolLoad::bad_defaults;
    const TableCopy defaults = copy_tables();
    kel_init();
    // Thresholds go back before the player's file is read, not after: fill_from can tell an
    // unbound button, but nothing here tells whether a threshold came from the file.
    set_thresholds(defaults);
    ToolLoad result = ToolLoad::loaded;
    if (kel_load_config(path, buttons, groups) != 0) {
        // The defaults stand in only for a file that is not there; any other failure ends the load
        // before fill_from.
        if (kel_last_load_error() != KEL_LOAD_NO_FILE) return ToolLoad::cannot_load;
        result = ToolLoad::from_defaults;
    }
    fill_from(defaults);
    return result;
}
