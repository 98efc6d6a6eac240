// A game's own user-button and group names for the config tool and the
// checker: the options that give them, the names file, and the checks that
// keep every name readable as the file format's word it must be.
#ifndef KELCONF_NAME_LISTS_H
#define KELCONF_NAME_LISTS_H

#include <cstddef>
#include <string>
#include <vector>

// Two name lists and their null-terminated forms for the library.  Each
// holds the default names until an option replaces it.
struct NameLists {
    std::vector<std::string> buttons, groups;
    bool buttons_given = false;  // by --buttons or a names file
    bool groups_given = false;

    NameLists();
    NameLists(const NameLists &other);
    NameLists &operator=(const NameLists &other);
    // The lists as the library takes them; valid until the lists change.
    const char *const *button_names() const { return button_ptrs_.data(); }
    const char *const *group_names() const { return group_ptrs_.data(); }
    void refresh();  // after a list changed

private:
    std::vector<const char *> button_ptrs_, group_ptrs_;
};

// The configuration file that both programs take when no path is given.
extern const char *const kDefaultConfigPath;

// What a command line asks for.
struct CommandLine {
    enum Action { run, help, version, usage_error } action = run;
    NameLists names;
    std::vector<std::string> paths;  // in the order given
    std::string error;               // the reason of a usage error, one line
};

// Reads the options both programs share: -h/--help, --version, --buttons
// LIST, --groups LIST, --names FILE (also as --option=VALUE) and "--", which
// ends the options.  An argument beginning with "-" before "--" that is none
// of them is a usage error; so is a bad list.  The key-name table must be
// filled (kel_init_key_names), since no name may be an input name.
CommandLine parse_command_line(int argc, char **argv);

// Splits "A,B,C" into names; an empty text gives none.
std::vector<std::string> split_names(const std::string &text);

// The most a names file may hold: 1 MB, tens of thousands of names.
const size_t kNamesFileLimit = size_t{1} << 20;

// Reads a names file into lists: "" on success, else the reason ("cannot
// read PATH: no such file", "... not a regular file", "... larger than 1
// MB, more than a names file may hold", "... the system's reason", or what
// is wrong with a line).
std::string read_names_file(const std::string &path, NameLists *lists);

// "" when the lists can name user buttons and groups, else the first fault.
std::string check_name_lists(const NameLists &lists);

#endif
