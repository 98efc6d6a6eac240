// The config tool's load at start-up: the player's file alone, or the
// player's file over the game's defaults file (--defaults).
#ifndef KELCONF_TOOL_LOAD_H
#define KELCONF_TOOL_LOAD_H

#include "name_lists.h"

enum class ToolLoad {
    loaded,         // the player's file, read whole
    from_defaults,  // no player's file yet: the defaults alone
    cannot_load,    // the player's file is missing (without defaults) or bad
    bad_defaults,   // the defaults file cannot be loaded
};

// After kel_init.  Without a defaults file (null), loads path with the
// lists.  With one, in this order, since a load resets nothing and appends
// to a button's bindings:
//   1. loads the defaults file and keeps a copy of its bindings, groups and
//      thresholds;
//   2. kel_init again, sets the thresholds from the copy and loads path: its
//      threshold lines replace them, its bindings fill empty rows;
//   3. every user button path left without a binding and every group it
//      left incomplete takes the copy's.
// A path that names nothing then gives from_defaults; a path that is there
// but cannot be loaded gives cannot_load.  The defaults file is only read.
ToolLoad load_tool_config(const char *path, const char *defaults_path, const NameLists &names);

#endif
