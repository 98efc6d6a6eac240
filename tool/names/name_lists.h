// A game's own user-button and group names for the config tool and the
// checker: the options that give them, the names file with the game's title,
// labels and contexts, and the checks that keep every name readable as the
// file format's word it must be.
#ifndef KELCONF_NAME_LISTS_H
#define KELCONF_NAME_LISTS_H

#include <cstddef>
#include <string>
#include <vector>

// A label of a user button or group, or a context's member, and the line of
// the names file that gave it ("PATH:LINE").
struct NameLabel {
    std::string name, text, where;
};
struct ContextMember {
    std::string context, name, where;
};

// The contexts of each user button, by position in the button list: context
// numbers, ascending.  A button in no context has none, and is in every one.
using ButtonContexts = std::vector<std::vector<int>>;

// Whether user buttons a and b (positions) are read in one context, so that
// one input on both is a conflict: unless each is in a context and they have
// none in common.
bool share_context(const ButtonContexts &contexts, size_t a, size_t b);

// A set of buttons that clash on one input: indexes into the buttons given
// to clash_sets, ascending, and the index of the first one that shares a
// context with one before it.
struct ClashSet {
    std::vector<size_t> members;
    size_t arises = 0;
};

// The sets of buttons (positions, in the order they took an input) that
// clash: each pair sharing a context is in one set, with every button
// linked to it through such pairs.  Sets of one button, which clash with
// nothing, are left out; the sets come in the order of their first member.
std::vector<ClashSet> clash_sets(const ButtonContexts &contexts,
                                 const std::vector<size_t> &buttons);

// Two name lists and their null-terminated forms for the library, with
// what a names file says of them.  Each list holds the default names until
// an option replaces it.
struct NameLists {
    std::vector<std::string> buttons, groups;
    // Where each name was given ("PATH:LINE"), when a names file gave the list.
    std::vector<std::string> button_where, group_where;
    bool buttons_given = false;  // by --buttons or a names file
    bool groups_given = false;
    std::string title[2];              // the game's title, English and Japanese; "" when not given
    std::vector<NameLabel> labels[2];  // English and Japanese, in the file's order
    std::vector<ContextMember> contexts;  // in the file's order

    NameLists();
    NameLists(const NameLists &other);
    NameLists &operator=(const NameLists &other);
    // The lists as the library takes them; valid until the lists change.
    const char *const *button_names() const { return button_ptrs_.data(); }
    const char *const *group_names() const { return group_ptrs_.data(); }
    // The label of user button `button` (a position) in a language (0
    // English, 1 Japanese): in Japanese the Japanese label, else the English
    // one.  nullptr when there is none.
    const char *button_label(size_t button, int language) const;
    // The game's title in a language by the same rule; nullptr when none.
    const char *title_in(int language) const;
    const ButtonContexts &button_contexts() const { return button_contexts_; }
    void refresh();  // after anything changed

private:
    std::vector<const char *> button_ptrs_, group_ptrs_;
    std::vector<const char *> button_labels_[2];
    ButtonContexts button_contexts_;
};

// The configuration file that both programs take when no path is given.
extern const char *const kDefaultConfigPath;

// What a command line asks for.
struct CommandLine {
    enum Action { run, help, version, usage_error } action = run;
    NameLists names;
    std::vector<std::string> paths;  // in the order given
    std::string defaults;            // --defaults FILE, empty when not given
    std::string error;               // the reason of a usage error, one line
};

// Reads the options both programs share: -h/--help, --version, --buttons
// LIST, --groups LIST, --names FILE (also as --option=VALUE) and "--", which
// ends the options; with takes_defaults (the config tool) also --defaults
// FILE.  An argument beginning with "-" before "--" that is none of them is
// a usage error; so is a bad list.  The key-name table must be filled
// (kel_init_key_names), since no name may be an input name.
CommandLine parse_command_line(int argc, char **argv, bool takes_defaults = false);

// Splits "A,B,C" into names; an empty text gives none.
std::vector<std::string> split_names(const std::string &text);

// The most a names file may hold: 1 MB, tens of thousands of names.
const size_t kNamesFileLimit = size_t{1} << 20;

// Reads a names file into lists: "" on success, else the reason.  A file
// that cannot be read gives "cannot read PATH: WHY" (no such file, not a
// regular file, larger than 1 MB, more than a names file may hold, or the
// system's reason); a line that is wrong gives "PATH:LINE: why".  Each kind
// of line the file has (buttons, groups, title, title_ja, label, label_ja,
// context) replaces what the lists held of that kind.
std::string read_names_file(const std::string &path, NameLists *lists);

// "" when the lists can name user buttons and groups and every label and
// context names one of them, else the first fault.
std::string check_name_lists(const NameLists &lists);

#endif
