// The shared options and the checks of a game's names.
#include "name_lists.h"

#include "kel_internal.h"
#include "kelmor.h"
#include "raw_file.h"

#include <cstring>
#include <set>
#include <sstream>

const char *const kDefaultConfigPath = "save/key.conf";

namespace {

std::vector<std::string> defaults(const char *const *names) {
    std::vector<std::string> list;
    for (int i = 0; names[i] != nullptr; ++i) list.emplace_back(names[i]);
    return list;
}

std::vector<const char *> pointers(const std::vector<std::string> &list) {
    std::vector<const char *> p;
    for (const std::string &name : list) p.push_back(name.c_str());
    p.push_back(nullptr);
    return p;
}

// "" when one name may stand in a list, else why not: the file's word rules
// (kel_internal.h), since a name is read back as a word.
std::string check_name(const std::string &name) {
    if (name.empty()) return "an empty name";
    for (const char c : name)
        if (!kel_is_word_char(static_cast<unsigned char>(c)))
            return "\"" + name + "\" is not a name (only letters, digits and _)";
    if (name.size() > static_cast<size_t>(KEL_WORD_LENGTH))
        return name.substr(0, 20) + "...: a name is at most 255 bytes";
    if (name.compare(0, 10, "KELCONFIG_") == 0)
        return name + ": a name must not begin with KELCONFIG_ (threshold lines do)";
    if (kel_code_by_name(name.c_str()) != KEL_UNUSED || name == "KEL_UNUSED")
        return name + " is an input name";
    return "";
}

std::string check_list(const std::vector<std::string> &list, const char *what) {
    std::set<std::string> seen;
    for (const std::string &name : list) {
        const std::string fault = check_name(name);
        if (!fault.empty()) return std::string(what) + ": " + fault;
        if (!seen.insert(name).second) return std::string(what) + ": " + name + " is listed twice";
    }
    return "";
}

// The value of an option: "--name=VALUE" or the next argument.  false when
// there is none.
bool option_value(const char *option, int argc, char **argv, int *i, std::string *value) {
    const char *arg = argv[*i];
    const size_t length = std::strlen(option);
    if (std::strncmp(arg, option, length) != 0) return false;
    if (arg[length] == '=') {
        *value = arg + length + 1;
        return true;
    }
    if (arg[length] != '\0') return false;
    if (*i + 1 >= argc) {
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
    : buttons(other.buttons), groups(other.groups), buttons_given(other.buttons_given),
      groups_given(other.groups_given) {
    refresh();
}

NameLists &NameLists::operator=(const NameLists &other) {
    buttons = other.buttons;
    groups = other.groups;
    buttons_given = other.buttons_given;
    groups_given = other.groups_given;
    refresh();
    return *this;
}

void NameLists::refresh() {
    button_ptrs_ = pointers(buttons);
    group_ptrs_ = pointers(groups);
}

std::vector<std::string> split_names(const std::string &text) {
    std::vector<std::string> names;
    if (text.empty()) return names;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// The whole of a names file; "" or why it cannot be read.  The library's
// open: only a regular file, never waited on, the path in UTF-8 everywhere.
std::string read_whole(const std::string &path, std::string *text) {
    kel_open_fault fault = kel_open_fault::none;
    const kel_raw_file file = kel_open_regular(path.c_str(), &fault);
    if (file == -1) return kel_open_fault_text(fault);
    char buffer[8192];
    int64_t n;
    while ((n = kel_raw_read(file, buffer, sizeof buffer)) > 0 && text->size() <= kNamesFileLimit)
        text->append(buffer, static_cast<size_t>(n));
    kel_raw_close(file);
    if (n < 0) return "read error";
    if (text->size() > kNamesFileLimit) return "larger than 1 MB, more than a names file may hold";
    return "";
}

// Lines of "buttons NAME NAME ..." or "groups NAME ...", the names set apart
// by blanks or commas, a ":" or "=" allowed after the keyword; "#" begins a
// comment; lines of one keyword add to its list in order.
std::string read_names_file(const std::string &path, NameLists *lists) {
    std::string text;
    const std::string why = read_whole(path, &text);
    if (!why.empty()) return "cannot read " + path + ": " + why;
    std::vector<std::string> buttons, groups;
    bool has_buttons = false, has_groups = false;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        for (char &c : line)
            if (c == ',' || c == '\t' || c == '\r' || c == ':' || c == '=') c = ' ';
        std::istringstream words(line);
        std::string keyword, name;
        if (!(words >> keyword)) continue;
        std::vector<std::string> *list = nullptr;
        if (keyword == "buttons") {
            list = &buttons;
            has_buttons = true;
        } else if (keyword == "groups") {
            list = &groups;
            has_groups = true;
        } else {
            return path + ":" + std::to_string(number) + ": a line begins with \"buttons\" or \"groups\", not \"" +
                   keyword + "\"";
        }
        while (words >> name) list->push_back(name);
    }
    if (!has_buttons && !has_groups) return path + ": no \"buttons\" or \"groups\" line";
    if (has_buttons) {
        lists->buttons = buttons;
        lists->buttons_given = true;
    }
    if (has_groups) {
        lists->groups = groups;
        lists->groups_given = true;
    }
    lists->refresh();
    return "";
}

std::string check_name_lists(const NameLists &lists) {
    std::string fault = check_list(lists.buttons, "button names");
    if (fault.empty()) fault = check_list(lists.groups, "group names");
    if (!fault.empty()) return fault;
    const std::set<std::string> groups(lists.groups.begin(), lists.groups.end());
    for (const std::string &name : lists.buttons)
        if (groups.count(name) != 0) return name + " is both a button name and a group name";
    return "";
}

CommandLine parse_command_line(int argc, char **argv) {
    CommandLine line;
    const auto fail = [&line](const std::string &why) {
        line.action = CommandLine::usage_error;
        line.error = why;
        return line;
    };
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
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
            const bool buttons = std::strncmp(option, "--buttons", 9) == 0;
            (buttons ? line.names.buttons : line.names.groups) = split_names(value);
            (buttons ? line.names.buttons_given : line.names.groups_given) = true;
            line.names.refresh();
        } else if (option_value("--names", argc, argv, &i, &value)) {
            if (i < 0) return fail("--names needs a file");
            const std::string fault = read_names_file(value, &line.names);
            if (!fault.empty()) return fail(fault);
        } else {
            return fail(std::string("unknown option ") + arg);
        }
    }
    const std::string fault = check_name_lists(line.names);
    if (!fault.empty()) return fail(fault);
    return line;
}
