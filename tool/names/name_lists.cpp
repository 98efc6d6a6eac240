// The shared options and the checks of a game's names.
#include "name_lists.h"
#include "names_file.h"

#include "kel_programs.h"
#include "kelmor.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

// Builds and checks the name lists that a command line asks for. parse_command_line starts from
// the library's default names, lets --buttons, --groups and --names change them in the order
// given, and calls check_name_lists once at the end, when the lists are final. NameLists keeps its
// strings and, beside them, pointers into those strings; refresh rebuilds the pointers and has to
// run after the strings change and in a fresh copy. share_context and clash_sets use context
// numbers by button, in the sorted form that refresh makes, to tell which buttons clash.
const char *const kDefaultConfigPath = "save/key.conf";

namespace {

std::vector<std::string> defaults(const char *const *names) {
    std::vector<std::string> list;
    for (int i = 0; names[i] != nullptr; ++i) list.emplace_back(names[i]);
    return list;
}

// The closing nullptr is the end mark that a walk over the names stops at. The pointers hold only
// while list and its strings stay as they are.
std::vector<const char *> pointers(const std::vector<std::string> &list) {
    std::vector<const char *> p;
    for (const std::string &name : list) p.push_back(name.c_str());
    p.push_back(nullptr);
    return p;
}

// "" when one name may stand in a list, else why not: the file's word rules
// (config_words.h), since a name is read back as a word.
std::string check_name(const std::string &name) {
    if (name.empty()) return "an empty name";
    for (const char c : name)
        if (!kel_is_word_char(static_cast<unsigned char>(c)))
            return "\"" + name + "\" is not a name (only letters, digits and _)";
    if (name.size() > static_cast<size_t>(KEL_WORD_LENGTH))
        return name.substr(0, 20) + "...: a name is at most 255 bytes";
    if (name.compare(0, 10, "KELCONFIG_") == 0)
        return name + ": a name must not begin with KELCONFIG_ (threshold lines do)";
    // KEL_UNUSED as the answer means that no input has this name, so the word KEL_UNUSED itself
    // has to be compared by spelling.
    if (kel_code_by_name(name.c_str()) != KEL_UNUSED || name == "KEL_UNUSED")
        return name + " is an input name";
    return "";
}

// "PATH:LINE: " of the i-th name when a names file gave it.
std::string where_of(const std::vector<std::string> &where, size_t i) {
    // A list from the command line has an empty where, so its faults carry no file and line.
    return i < where.size() && !where[i].empty() ? where[i] + ": " : "";
}

std::string check_list(const std::vector<std::string> &list, const std::vector<std::string> &where,
                       const char *what) {
    std::set<std::string> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string &name = list[i];
        const std::string fault = check_name(name);
        if (!fault.empty()) return where_of(where, i) + what + ": " + fault;
        if (!seen.insert(name).second)
            return where_of(where, i) + what + ": " + name + " is listed twice";
    }
    return "";
}

// The Japanese text, else the English one, in Japanese; the English one in
// English.  nullptr when there is none.
const char *in_language(const char *english, const char *japanese, int language) {
    if (language == 1 && japanese != nullptr && *japanese != '\0') return japanese;
    // An empty text counts as none. With only a Japanese text, language 0 gives nullptr, and the
    // caller falls back on its own text.
    return english != nullptr && *english != '\0' ? english : nullptr;
}

// The value of an option: "--name=VALUE" or the next argument.  false when
// there is none.
bool option_value(const char *option, int argc, char **argv, int *i, std::string *value) {
    // "--buttons=A,B" gives "A,B" and leaves *i alone; "--buttons A,B" takes the next argument,
    // even one that begins with "-", and moves *i onto it so that the caller's loop steps past it.
    const char *arg = argv[*i];
    const size_t length = std::strlen(option);
    if (std::strncmp(arg, option, length) != 0) return false;
    if (arg[length] == '=') {
        *value = arg + length + 1;
        return true;
    }
    // A longer word such as "--buttonsX" is not this option; *i and value are untouched, so the
    // caller can try the next one.
    if (arg[length] != '\0') return false;
    if (*i + 1 >= argc) {
        // The result is still true, as the option itself was recognised; the caller has to test
        // for a negative *i before its loop goes on.
        value->clear();
        *i = -1;  // the value is missing
        return true;
    }
    *value = argv[++*i];
    return true;
}

}  // namespace

NameLists::NameLists()
    : buttons(defaults(kel_default_button_names)), groups(defaults(kel_default_group_names)) {
    refresh();
}

NameLists::NameLists(const NameLists &other)
    : buttons(other.buttons),
      groups(other.groups),
      button_where(other.button_where),
      group_where(other.group_where),
      buttons_given(other.buttons_given),
      groups_given(other.groups_given),
      title{other.title[0], other.title[1]},
      labels{other.labels[0], other.labels[1]},
      contexts(other.contexts) {
    // The other object's pointers lead into its own strings and would dangle once it is gone, so
    // they are built anew from this object's strings.
    refresh();
}

NameLists &NameLists::operator=(const NameLists &other) {
    buttons = other.buttons;
    groups = other.groups;
    button_where = other.button_where;
    group_where = other.group_where;
    buttons_given = other.buttons_given;
    groups_given = other.groups_given;
    for (int language = 0; language < 2; ++language) {
        title[language] = other.title[language];
        labels[language] = other.labels[language];
    }
    contexts = other.contexts;
    refresh();
    return *this;
}

// The pointer lists, and the labels and contexts by button position.
void NameLists::refresh() {
    button_ptrs_ = pointers(buttons);
    group_ptrs_ = pointers(groups);
    std::map<std::string, size_t> position;
    for (size_t i = buttons.size(); i-- > 0;) position[buttons[i]] = i;  // the first of equal names
    for (int language = 0; language < 2; ++language) {
        button_labels_[language].assign(buttons.size(), nullptr);
        for (const NameLabel &label : labels[language]) {
            const auto found = position.find(label.name);
            // A label for a name that is not a button has no position and is passed over; of two
            // labels for one button in the same language, the later one counts.
            if (found != position.end())
                button_labels_[language][found->second] = label.text.c_str();
        }
    }
    std::map<std::string, int> number;
    button_contexts_.assign(buttons.size(), {});
    for (const ContextMember &member : contexts) {
        // Contexts are numbered as they first appear: "menu", "play", "menu" become 0, 1, 0. The
        // size is read before emplace inserts, so a new context gets the next free number.
        const int context =
            number.emplace(member.context, static_cast<int>(number.size())).first->second;
        const auto found = position.find(member.name);
        if (found == position.end()) continue;  // a group
        std::vector<int> &of = button_contexts_[found->second];
        // Each button's numbers stay in rising order without repeats, which the merge in
        // share_context depends on.
        if (std::find(of.begin(), of.end(), context) == of.end())
            of.insert(std::upper_bound(of.begin(), of.end(), context), context);
    }
}

const char *NameLists::button_label(size_t button, int language) const {
    if (button >= buttons.size()) return nullptr;
    return in_language(button_labels_[0][button], button_labels_[1][button], language);
}

const char *NameLists::title_in(int language) const {
    return in_language(title[0].c_str(), title[1].c_str(), language);
}

// A button without contexts, or past the end of the list, counts as being in all of them and so
// shares with any other. Otherwise both sorted lists are walked together: for {0, 2} and {1, 2}
// the smaller front is dropped twice, then 2 meets 2.
bool share_context(const ButtonContexts &contexts, size_t a, size_t b) {
    if (a >= contexts.size() || b >= contexts.size() || contexts[a].empty() || contexts[b].empty())
        return true;
    const std::vector<int> &x = contexts[a], &y = contexts[b];
    for (size_t i = 0, j = 0; i < x.size() && j < y.size();) {
        if (x[i] == y[j]) return true;
        x[i] < y[j] ? ++i : ++j;
    }
    return false;
}

// Members and arises are positions in the buttons argument, not button numbers. Contexts {0}, {1},
// {0} give one set with members 0 and 2 that arises at 2, and the middle button is left out.
// Clashes chain: {0}, {0, 1}, {1} make one set, though the first and last share no context.
std::vector<ClashSet> clash_sets(const ButtonContexts &contexts,
                                 const std::vector<size_t> &buttons) {
    // Union by context: each button joins the first one seen in each of its
    // contexts, and a button in every context joins all.  A join is a clash
    // that arises at the later of the two.
    const size_t none = buttons.size();
    // none lies past the last position, so it can mean "not joined yet" and still lose to a real
    // position in std::min.
    std::vector<size_t> parent(buttons.size()), arises(buttons.size(), none);
    std::iota(parent.begin(), parent.end(), size_t{0});
    // Climbs to the top of the set and shortens the path on the way, so that later searches take
    // fewer steps.
    const auto root = [&parent](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    const auto join = [&](size_t i, size_t j) {
        // The smaller position stays the root, so a root is its set's earliest member, and the
        // sets made below come out in the order of their first members.
        const size_t a = root(i), b = root(j), keep = std::min(a, b), gone = std::max(a, b);
        parent[gone] = keep;
        arises[keep] = std::min({arises[keep], arises[gone], std::max(i, j)});
    };
    std::map<int, size_t> first_in;
    size_t everywhere = none;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const size_t button = buttons[i];
        if (button >= contexts.size() || contexts[button].empty()) {
            // The first button without contexts stands for them all. It is joined after the loop,
            // since it clashes with buttons on both sides of it.
            if (everywhere == none) everywhere = i;
            continue;
        }
        for (const int context : contexts[button]) {
            // emplace leaves an entry that is already there, so a context keeps its first button
            // and later ones join that.
            const auto seen = first_in.emplace(context, i);
            if (!seen.second) join(i, seen.first->second);
        }
    }
    if (everywhere != none)
        for (size_t i = 0; i < buttons.size(); ++i)
            if (i != everywhere) join(i, everywhere);
    std::vector<ClashSet> sets;
    std::map<size_t, size_t> set_of_root;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const size_t r = root(i);
        if (arises[r] == none) continue;  // alone
        const auto set = set_of_root.emplace(r, sets.size());
        if (set.second) sets.push_back({{}, arises[r]});
        sets[set.first->second].members.push_back(i);
    }
    return sets;
}

// An empty text gives no names at all, but "A,,B" gives three and "A," two, with an empty name
// that check_name then refuses.
std::vector<std::string> split_names(const std::string &text) {
    std::vector<std::string> names;
    if (text.empty()) return names;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        names.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// The whole of a names file; "" or why it cannot be read.  The library's
// open: only a regular file, never waited on, the path in UTF-8 everywhere.
static std::string read_whole(const std::string &path, std::string *text) {
    kel_open_fault fault = kel_open_fault::none;
    const kel_raw_file file = kel_open_regular(path.c_str(), &fault);
    if (file == -1) return kel_open_fault_text(fault);
    char buffer[8192];
    int64_t n;
    // Reading stops once the text is past the limit, so a huge file costs at most one buffer more
    // than the limit. n is then still positive, which keeps this case apart from a read error.
    while ((n = kel_raw_read(file, buffer, sizeof buffer)) > 0 && text->size() <= kNamesFileLimit)
        text->append(buffer, static_cast<size_t>(n));
    kel_raw_close(file);
    if (n < 0) return "read error";
    if (text->size() > kNamesFileLimit) return "larger than 1 MB, more than a names file may hold";
    return "";
}

// The file as a whole is read first, so a file that cannot be read or is
// past the limit says so ("cannot read PATH: WHY") before any line is
// judged; then its lines one by one, each with its line forms
// (names_file.cpp), a fault naming the file and the line.
std::string read_names_file(const std::string &path, NameLists *lists) {
    std::string text;
    const std::string why = read_whole(path, &text);
    if (!why.empty()) return "cannot read " + path + ": " + why;
    NamesFile file;
    file.path = path;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Lines gather in file, not in lists, so a fault in a line leaves the caller's lists as
        // they were.
        const std::string fault = take_names_line(line, number, &file);
        if (!fault.empty()) return fault;
    }
    const std::string fault = take_names_file(file, lists);
    if (fault.empty()) lists->refresh();
    return fault;
}

// Gives the first fault only, in this order: each name by itself, names in both lists, then labels
// and contexts that name nothing listed.
std::string check_name_lists(const NameLists &lists) {
    std::string fault = check_list(lists.buttons, lists.button_where, "button names");
    if (fault.empty()) fault = check_list(lists.groups, lists.group_where, "group names");
    if (!fault.empty()) return fault;
    const std::set<std::string> groups(lists.groups.begin(), lists.groups.end());
    for (size_t i = 0; i < lists.buttons.size(); ++i)
        if (groups.count(lists.buttons[i]) != 0)
            return where_of(lists.button_where, i) + lists.buttons[i] +
                   " is both a button name and a group name";
    // What a label or context names may have left the lists since: the last
    // list given counts.
    std::set<std::string> named(lists.buttons.begin(), lists.buttons.end());
    named.insert(groups.begin(), groups.end());
    const auto unnamed = [&named](const std::string &name, const std::string &where) {
        return named.count(name) != 0
                   ? std::string()
                   : where + ": " + name + " is neither a button name nor a group name";
    };
    for (const auto &in_language : lists.labels)
        for (const NameLabel &label : in_language)
            if (!(fault = unnamed(label.name, label.where)).empty()) return fault;
    for (const ContextMember &member : lists.contexts)
        if (!(fault = unnamed(member.name, member.where)).empty()) return fault;
    return "";
}

// A later list replaces an earlier one, and of --help and --version the first counts. A usage
// error beats both, even after them, because fail overwrites the action: "--help --bogus" ends
// with status 2.
CommandLine parse_command_line(int argc, char **argv, bool takes_defaults) {
    CommandLine line;
    const auto fail = [&line](const std::string &why) {
        line.action = CommandLine::usage_error;
        line.error = why;
        return line;
    };
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // An empty argument is a path too, and after "--" so is everything else.
        if (!options || arg[0] != '-' || arg[1] == '\0') {  // "-" alone is a path
            line.paths.emplace_back(arg);
            continue;
        }
        std::string value;
        const char *option = arg;
        if (std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            if (line.action == CommandLine::run) line.action = CommandLine::help;
        } else if (std::strcmp(arg, "--version") == 0) {
            if (line.action == CommandLine::run) line.action = CommandLine::version;
        } else if (option_value("--buttons", argc, argv, &i, &value) ||
                   option_value("--groups", argc, argv, &i, &value)) {
            if (i < 0) return fail(std::string(option) + " needs a list of names");
            // Only the two list options get here, so nine characters tell them apart. The new list
            // drops the old one's file and line notes, or a fault would be blamed on a names file.
            const bool buttons = std::strncmp(option, "--buttons", 9) == 0;
            (buttons ? line.names.buttons : line.names.groups) = split_names(value);
            (buttons ? line.names.button_where : line.names.group_where).clear();
            (buttons ? line.names.buttons_given : line.names.groups_given) = true;
            // The assignment replaced the strings, so the old pointers must not be used again.
            line.names.refresh();
        } else if (option_value("--names", argc, argv, &i, &value)) {
            if (i < 0) return fail("--names needs a file");
            const std::string fault = read_names_file(value, &line.names);
            if (!fault.empty()) return fail(fault);
        } else if (takes_defaults && option_value("--defaults", argc, argv, &i, &value)) {
            // An empty value is refused here, while for --buttons and --groups it means a list of
            // no names.
            if (i < 0 || value.empty()) return fail("--defaults needs a file");
            line.defaults = value;
        } else {
            return fail(std::string("unknown option ") + arg);
        }
    }
    const std::string fault = check_name_lists(line.names);
    if (!fault.empty()) return fail(fault);
    return line;
}
