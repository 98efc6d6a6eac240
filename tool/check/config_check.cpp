// The checker walks a file with the reader's own word splitter and threshold
// rules (kel_internal.h) and mirrors what the reader does with each line, so
// that it notes exactly what a load would skip, cut or stop at.
#include "config_check.h"
#include "nearest_name.h"

#include "kel_internal.h"
#include "kelmor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>

namespace {

const char kFails[] = ", the load fails here and the rest of the file is not read";

int direction_index(int32_t direction) {
    return direction == KEL_DIR_UP ? 0 : direction == KEL_DIR_DOWN ? 1 : direction == KEL_DIR_LEFT ? 2 : 3;
}

std::vector<std::string> list_of(const char *const *names) {
    std::vector<std::string> list;
    for (int32_t i = 0; names != nullptr && names[i] != nullptr; ++i) list.emplace_back(names[i]);
    return list;
}

// Position of the first equal name, or -1: as the reader's name index finds it.
int32_t position_in(const std::vector<std::string> &names, const char *word) {
    const auto it = std::find(names.begin(), names.end(), word);
    return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}

// Names that an entry of a button line or group line may take.
std::vector<std::string> input_names() {
    std::vector<std::string> names;
    for (int slot = 0; slot < KEL_SLOT_COUNT; ++slot)
        if (kel_key_names[slot] != nullptr && slot != -KEL_UNUSED) names.emplace_back(kel_key_names[slot]);
    return names;
}

std::vector<std::string> threshold_keys() {
    std::vector<std::string> keys;
    for (int j = 0; j < 2; ++j) {
        for (int32_t d : KEL_THRESHOLD_TRY_ORDER) {
            char key[96];
            std::snprintf(key, sizeof key, "%sJOYSTICK%d_THRESHOULD_%s", KEL_THRESHOLD_PREFIX, j,
                          kel_direction_names[d]);
            keys.emplace_back(key);
        }
    }
    return keys;
}

std::string with_suggestion(std::string text, const std::string &word, NameFinder &names) {
    const std::string &near = names.nearest(word);
    if (!near.empty()) text += "; did you mean " + near + "?";
    return text;
}

class Checker {
public:
    Checker(const char *const *button_names, const char *const *group_names, const ButtonContexts &contexts)
        : buttons_(list_of(button_names)), groups_(list_of(group_names)), contexts_(contexts) {
        result_.bindings.resize(buttons_.size());
        binding_lines_.resize(buttons_.size());
        result_.groups.resize(groups_.size());
        for (auto &joystick : result_.thresholds) joystick.fill(-1);
        std::vector<std::string> first_words = groups_;
        first_words.insert(first_words.end(), buttons_.begin(), buttons_.end());
        first_words_ = std::make_unique<NameFinder>(first_words);
        const std::vector<std::string> inputs = input_names();
        inputs_ = std::make_unique<NameFinder>(inputs);
        std::vector<std::string> entries = buttons_;
        entries.insert(entries.end(), inputs.begin(), inputs.end());
        entries_ = std::make_unique<NameFinder>(entries);
    }

    CheckResult run(const std::string &text) {
        kel_line_splitter line;
        kel_start_lines(&line);
        for (const char c : text) {
            const int split = kel_split_byte(&line, static_cast<unsigned char>(c));
            if (split < 0) {
                note(line.line, std::string("a word of 256 characters or more") + kFails);
                result_.load_fails = true;
                return finish();
            }
            if (split == 0) continue;
            if (line.dropped) note(line.line, "more than nine words, the words after the ninth are ignored");
            if (line.count >= 2 && !check_line(line)) return finish();
        }
        if (!line.ended && (line.count > 0 || line.length > 0))
            note(line.line, "the last line has no line end, it is not applied");
        return finish();
    }

private:
    // One note per fault: a line that says the same twice (two KEL_UNUSED
    // in one group line) says it once.
    void note(int64_t line, std::string text) {
        for (auto it = result_.notes.rbegin(); it != result_.notes.rend() && it->line == line; ++it)
            if (it->text == text) return;
        result_.notes.push_back({line, std::move(text)});
    }

    // Every input on more than one user button of one context, one note per
    // set of buttons that clash on it (clash_sets), at the line of the
    // binding that made the first clash and in the order of those bindings.
    // Some doubles are meant, so these notes alone leave the status at 0.
    void note_conflicts() {
        std::map<int32_t, std::vector<size_t>> buttons_of;  // distinct buttons' first bindings (in order_) by input code
        for (size_t i = 0; i < order_.size(); ++i) {
            std::vector<size_t> &uses = buttons_of[order_[i].code];
            const bool known = std::any_of(uses.begin(), uses.end(),
                                           [&](size_t u) { return order_[u].button == order_[i].button; });
            if (!known) uses.push_back(i);
        }
        std::vector<std::pair<size_t, CheckNote>> conflicts;  // by the binding they arise at
        for (const auto &[code, uses] : buttons_of) {
            if (uses.size() < 2) continue;
            std::vector<size_t> buttons;
            for (const size_t u : uses) buttons.push_back(order_[u].button);
            for (const ClashSet &set : clash_sets(contexts_, buttons)) {
                std::string text = std::string(kel_input_name(code)) + " is bound to more than one user button:";
                for (size_t i = 0; i < set.members.size(); ++i) {
                    const Binding &use = order_[uses[set.members[i]]];
                    text += (i ? ", " : " ") + buttons_[use.button] + " (line " + std::to_string(use.line) + ")";
                }
                const size_t arises = uses[set.arises];
                conflicts.push_back({arises, {order_[arises].line, text, true}});
            }
        }
        std::sort(conflicts.begin(), conflicts.end(),
                  [](const auto &x, const auto &y) { return x.first < y.first; });
        const auto plain = static_cast<std::ptrdiff_t>(result_.notes.size());
        for (auto &conflict : conflicts) result_.notes.push_back(std::move(conflict.second));
        std::inplace_merge(result_.notes.begin(), result_.notes.begin() + plain, result_.notes.end(),
                           [](const CheckNote &x, const CheckNote &y) { return x.line < y.line; });
    }

    CheckResult finish() {
        note_conflicts();
        result_.status = 0;
        for (const CheckNote &n : result_.notes)
            if (!n.conflict) result_.status = 1;
        return std::move(result_);
    }

    // false when the reader stops at this line.
    bool check_line(const kel_line_splitter &line) {
        const char *first = line.words[0];
        if (kel_is_threshold_key(first)) return check_threshold(line);
        const int32_t group = position_in(groups_, first);
        if (group >= 0) {
            check_group(line, group);
            return true;
        }
        const int32_t button = position_in(buttons_, first);
        if (button >= 0) {
            check_button(line, button);
            return true;
        }
        note(line.line, with_suggestion(std::string("unknown user-button or group name ") + first +
                                            ", the line is ignored",
                                        first, *first_words_));
        return true;
    }

    bool check_threshold(const kel_line_splitter &line) {
        int32_t joystick = 0, direction = 0;
        if (!kel_threshold_of_key(line.words[0], &joystick, &direction)) {
            static NameFinder keys(threshold_keys());
            note(line.line, with_suggestion(std::string(line.words[0]) + " names no threshold" + kFails,
                                            line.words[0], keys));
            result_.load_fails = true;
            return false;
        }
        result_.thresholds[joystick][direction_index(direction)] = kel_threshold_value(line.words[1]);
        return true;
    }

    void check_group(const kel_line_splitter &line, int32_t group) {
        const int entries = line.count - 1;
        if (entries != 4)
            note(line.line, std::string(line.words[0]) + " has " + std::to_string(entries) +
                                (entries == 1 ? " entry" : " entries") +
                                " instead of 4, the line is ignored");
        std::vector<int32_t> resolved;
        for (int k = 1; k < line.count; ++k) {
            const char *word = line.words[k];
            const int32_t button = position_in(buttons_, word);
            const int32_t entry = button >= 0 ? button : kel_code_by_name(word);
            if (entry != KEL_UNUSED) {
                resolved.push_back(entry);
            } else if (std::strcmp(word, kel_key_names[-KEL_UNUSED]) == 0) {
                note(line.line, std::string(word) + " names no input, the group line is ignored");
            } else {
                note(line.line, with_suggestion(std::string("unknown input or user-button name ") + word +
                                                    ", the group line is ignored",
                                                word, *entries_));
            }
        }
        if (resolved.size() == 4 && entries == 4) result_.groups[group] = resolved;
    }

    void check_button(const kel_line_splitter &line, int32_t button) {
        std::vector<int32_t> &row = result_.bindings[button];
        std::vector<int64_t> &lines = binding_lines_[button];
        const std::string name = buttons_[button];
        for (int k = 1; k < line.count; ++k) {
            const char *word = line.words[k];
            const int32_t code = kel_code_by_name(word);
            if (code == KEL_UNUSED) {
                if (std::strcmp(word, kel_key_names[-KEL_UNUSED]) == 0)
                    note(line.line, std::string(word) + " names no input, it adds nothing");
                else
                    note(line.line, with_suggestion(std::string("unknown input name ") + word +
                                                        ", it adds nothing",
                                                    word, *inputs_));
                continue;
            }
            if (row.size() == KEL_MAX_BINDINGS) {
                note(line.line, name + " already has eight bindings, " + word + " is ignored");
                continue;
            }
            const auto same = std::find(row.begin(), row.end(), code);
            if (same != row.end())
                note(line.line, name + " is bound to " + word + " twice (first on line " +
                                    std::to_string(lines[static_cast<size_t>(same - row.begin())]) + ")");
            row.push_back(code);
            lines.push_back(line.line);
            order_.push_back({code, static_cast<size_t>(button), line.line});
        }
    }

    const std::vector<std::string> buttons_, groups_;
    const ButtonContexts &contexts_;
    std::unique_ptr<NameFinder> first_words_, inputs_, entries_;
    std::vector<std::vector<int64_t>> binding_lines_;  // the line of each binding
    struct Binding {
        int32_t code;
        size_t button;
        int64_t line;
    };
    std::vector<Binding> order_;  // every binding, as a load adds them
    CheckResult result_;
};

CheckResult cannot_read(const std::string &why) {
    CheckResult result;
    result.status = 2;
    result.error = why;
    return result;
}

}  // namespace

CheckResult check_config_text(const std::string &text, const char *const *button_names,
                              const char *const *group_names, const ButtonContexts &contexts) {
    return Checker(button_names, group_names, contexts).run(text);
}

CheckResult check_config_file(const char *path, const char *const *button_names,
                              const char *const *group_names, const ButtonContexts &contexts) {
    // The library's open: a directory, a device or a FIFO is refused once
    // open, so nothing can block, whatever the path turns into meanwhile.
    bool not_regular = false;
    std::unique_ptr<FILE, int (*)(FILE *)> file(kel_open_regular_stdio(path, &not_regular), std::fclose);
    if (file == nullptr) {
        if (not_regular) return cannot_read("not a regular file");
        return cannot_read(errno == ENOENT ? "no such file" : std::strerror(errno));
    }
    std::string text;
    char buffer[8192];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) text.append(buffer, n);
    if (std::ferror(file.get())) return cannot_read("read error");
    return check_config_text(text, button_names, group_names, contexts);
}

std::string format_check(const std::string &path, const CheckResult &result) {
    if (result.status == 2) return "Kelmor: cannot read " + path + ": " + result.error + "\n";
    std::string out;
    for (const CheckNote &n : result.notes)
        out += path + ":" + std::to_string(n.line) + ": " + n.text + "\n";
    return out;
}
