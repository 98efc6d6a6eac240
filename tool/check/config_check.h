// Checking a configuration file: what the reader would silently skip, cut or
// stop at, one note per mistake, and what a load would apply.
#ifndef KELCONF_CONFIG_CHECK_H
#define KELCONF_CONFIG_CHECK_H

#include "kelmor.h"
#include "name_lists.h"
#include "nearest_name.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The most a file checked may hold: 16 MB.
const int64_t kCheckFileLimit = int64_t{16} << 20;

struct CheckNote {
    int64_t line;           // from 1
    std::string text;       // without the "PATH:LINE: " in front
    bool conflict = false;  // an input on several user buttons: a note, no fault
};

// Where the notes of a check go, one at a time, in the order printed.
using NoteSink = std::function<void(const CheckNote &)>;

struct CheckResult {
    int status = 0;     // 0 nothing but conflicts to report, 1 notes, 2 the file cannot be read
    std::string error;  // why it cannot be read, when status is 2
    std::vector<CheckNote> notes;      // all of them, unless they went to a sink
    std::vector<CheckNote> conflicts;  // (inside a check only)
    bool load_fails = false;           // the reader stops with an error and reads no further
    // What a load into freshly started tables applies, by position in the
    // name lists: each user button's bindings in order; each group's four
    // entries, or none when no line set it; each threshold (joystick 0 and 1,
    // direction bits 1, 2, 4, 8 at indexes 0 .. 3), or -1 when no line set it.
    std::vector<std::vector<int32_t>> bindings;
    std::vector<std::vector<int32_t>> groups;
    std::array<std::array<int32_t, 4>, 2> thresholds{};
};

// Checks a file's text against the given null-terminated name lists.  An
// input on several user buttons is noted only for buttons that share a
// context (contexts: by position in button_names; none, every button in
// every context).  The key-name table must have been filled
// (kel_init_key_names).
CheckResult check_config_text(const std::string &text, const char *const *button_names,
                              const char *const *group_names,
                              const ButtonContexts &contexts = ButtonContexts());

// Reads path and checks it with the name lists (the default ones unless
// given) and the contexts, in memory that does not grow with the file: each
// note goes to sink as soon as its place is known, or into the result's
// notes without one.  Status 2 when path is not a regular file (after
// following links), is larger than kCheckFileLimit (found before any note)
// or cannot be read.
CheckResult check_config_file(const char *path,
                              const char *const *button_names = kel_default_button_names,
                              const char *const *group_names = kel_default_group_names,
                              const ButtonContexts &contexts = ButtonContexts(),
                              const NoteSink &sink = nullptr);

// One note as the checker prints it: "PATH:LINE: text\n" (standard output).
std::string format_note(const std::string &path, const CheckNote &note);

// Everything the checker prints for a result: its notes, or "Kelmor: cannot
// read PATH: why\n" (standard error).
std::string format_check(const std::string &path, const CheckResult &result);

#endif
