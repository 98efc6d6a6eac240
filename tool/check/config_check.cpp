// The checker walks a file with the reader's own word splitter and threshold
// rules (config_words.h) and mirrors what the reader does with each line, so
// that it notes exactly what a load would skip, cut or stop at.
//
// It reads a file a chunk at a time and keeps no note: each is handed on as
// it comes, so memory stays the same for any size of file, however many
// notes it gives.  Only the note on an input bound to several user buttons
// (of one context) cannot be: it stands at the line of the binding that made
// the first clash and names the buttons bound further down.  From the first
// such binding on, the check goes on without handing notes on, and then
// reads the file a second time, handing on the notes that were held back
// with those put in at their lines.
#include "config_check.h"

#include "kel_programs.h"
#include "kelmor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

const char kFails[] = ", the load fails here and the rest of the file is not read";

int direction_index(int32_t direction) {
    return direction == KEL_DIR_UP     ? 0
           : direction == KEL_DIR_DOWN ? 1
           : direction == KEL_DIR_LEFT ? 2
                                       : 3;
}

std::vector<std::string> list_of(const char *const *names) {
    std::vector<std::string> list;
    for (int32_t i = 0; names != nullptr && names[i] != nullptr; ++i) list.emplace_back(names[i]);
    return list;
}

// Position of the first equal name, or -1: as the reader's name index finds it.
int32_t position_in(const std::vector<std::string> &names, const char *word) {
    const size_t length = std::strlen(word);
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k].size() == length && std::memcmp(names[k].data(), word, length) == 0)
            return static_cast<int32_t>(k);
    return -1;
}

// Names that an entry of a button line or group line may take.
std::vector<std::string> input_names() {
    std::vector<std::string> names;
    for (int slot = 0; slot < KEL_SLOT_COUNT; ++slot)
        if (kel_key_names[slot] != nullptr && slot != -KEL_UNUSED)
            names.emplace_back(kel_key_names[slot]);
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

class Checker {
public:
    // Notes go to sink as they are found; with hold, only until an input
    // is bound to a second user button that shares a context with one it was
    // bound to before (any second one without contexts), after which only
    // whether there are any more is kept (held() then tells that a second
    // pass is needed).
    Checker(const char *const *button_names, const char *const *group_names,
            const ButtonContexts &contexts, const NoteSink *sink, bool hold)
        : buttons_(list_of(button_names)),
          groups_(list_of(group_names)),
          contexts_(contexts),
          sink_(sink),
          hold_(hold) {
        result_.bindings.resize(buttons_.size());
        binding_lines_.resize(buttons_.size());
        result_.groups.resize(groups_.size());
        for (auto &joystick : result_.thresholds) joystick.fill(-1);
        kel_start_lines(&line_);
    }

    // The next bytes of the file; false once the reader would read no more.
    bool feed(const char *data, size_t size) {
        for (size_t i = 0; i < size && !stopped_; ++i) {
            const int split = kel_split_byte(&line_, static_cast<unsigned char>(data[i]));
            if (split < 0) {
                note(line_.line, std::string("a word of 256 characters or more") + kFails);
                result_.load_fails = true;
                stopped_ = true;
            } else if (split > 0) {
                if (line_.dropped)
                    note(line_.line, "more than nine words, the words after the ninth are ignored");
                if (line_.count >= 2 && !check_line(line_)) stopped_ = true;
            }
        }
        return !stopped_;
    }

    bool held() const { return sink_ == nullptr; }

    // What the file came to; its conflicts are in result.conflicts, not yet
    // among the notes.
    CheckResult finish() {
        if (!stopped_ && !line_.ended && (line_.count > 0 || line_.length > 0))
            note(line_.line, "the last line has no line end, it is not applied");
        find_conflicts();
        result_.status = faults_ ? 1 : 0;
        return std::move(result_);
    }

private:
    enum class Kind { first_words, inputs, entries, keys };  // of unknown word

    // One note per fault: a line that says the same twice (two KEL_UNUSED
    // in one group line) says it once.  The notes of the line are kept in
    // strings used again line after line, so that a note costs no allocation.
    void note(int64_t line, const std::string &text) {
        faults_ = true;
        if (sink_ == nullptr) return;
        if (noted_count_ > 0 && noted_[0].line != line) noted_count_ = 0;
        for (size_t k = 0; k < noted_count_; ++k)
            if (noted_[k].text == text) return;
        if (noted_count_ == noted_.size()) noted_.emplace_back();
        CheckNote &kept = noted_[noted_count_++];
        kept.line = line;
        kept.text.assign(text);
        (*sink_)(kept);
    }

    // The note on an unknown word: before, the word, after, and the nearest
    // name of its kind when one is close; the first pass neither writes nor
    // looks.  Each kind has one before and after, and a line has unknown
    // words of one kind only, so its notes are the same when its words are:
    // a word noted before on the line is passed over without a search, and
    // no other note can say the same (all begin otherwise).
    void note_unknown(int64_t line, std::string_view before, const char *word,
                      std::string_view after, Kind kind) {
        faults_ = true;
        if (sink_ == nullptr) return;
        const std::string_view name(word);
        if (unknown_count_ > 0 && unknown_line_ != line) unknown_count_ = 0;
        for (size_t k = 0; k < unknown_count_; ++k)
            if (unknown_[k] == name) return;
        // The line's words stay where they are until the line is checked.
        if (unknown_count_ < sizeof unknown_ / sizeof unknown_[0])
            unknown_[unknown_count_++] = name;
        unknown_line_ = line;
        unknown_note_.line = line;
        std::string &text = unknown_note_.text;
        text.assign(before).append(name).append(after);
        const std::string &nearest = names_for(kind).nearest(name.data(), name.size());
        if (!nearest.empty()) text.append("; did you mean ").append(nearest).append("?");
        (*sink_)(unknown_note_);
    }

    // The names each kind of unknown word is held against; the first pass
    // never looks, so they are made when first wanted.
    NameFinder &names_for(Kind kind) {
        std::unique_ptr<NameFinder> &finder = finders_[static_cast<int>(kind)];
        if (finder != nullptr) return *finder;
        std::vector<std::string> names;
        if (kind == Kind::first_words) names = groups_;
        if (kind == Kind::first_words || kind == Kind::entries)
            names.insert(names.end(), buttons_.begin(), buttons_.end());
        if (kind == Kind::inputs || kind == Kind::entries) {
            const std::vector<std::string> all = input_names();
            names.insert(names.end(), all.begin(), all.end());
        }
        if (kind == Kind::keys) names = threshold_keys();
        finder = std::make_unique<NameFinder>(std::move(names));
        return *finder;
    }

    // Every input on more than one user button of one context, one note per
    // set of buttons that clash on it (clash_sets), at the line of the
    // binding that made the first clash and in the order of those bindings.
    // Some doubles are meant, so these notes alone leave the status at 0.
    void find_conflicts() {
        std::vector<std::pair<size_t, CheckNote>> conflicts;  // by the binding they arise at
        for (const auto &[code, uses] : buttons_of_) {
            if (uses.size() < 2) continue;
            std::vector<size_t> buttons;
            for (const size_t u : uses) buttons.push_back(order_[u].button);
            for (const ClashSet &set : clash_sets(contexts_, buttons)) {
                std::string text =
                    std::string(kel_input_name(code)) + " is bound to more than one user button:";
                for (size_t i = 0; i < set.members.size(); ++i) {
                    const Binding &use = order_[uses[set.members[i]]];
                    text += (i ? ", " : " ") + buttons_[use.button] + " (line " +
                            std::to_string(use.line) + ")";
                }
                const size_t arises = uses[set.arises];
                conflicts.push_back({arises, {order_[arises].line, text, true}});
            }
        }
        std::sort(conflicts.begin(), conflicts.end(),
                  [](const auto &x, const auto &y) { return x.first < y.first; });
        for (auto &conflict : conflicts) result_.conflicts.push_back(std::move(conflict.second));
    }

    // false when the reader stops at this line.
    bool check_line(const kel_line_splitter &line) {
        const kel_line_target target = kel_line_kind_of(
            line.words[0], [&](const char *name) { return position_in(groups_, name); },
            [&](const char *name) { return position_in(buttons_, name); });
        switch (target.kind) {
        case kel_line_kind::threshold:
            return check_threshold(line);
        case kel_line_kind::group:
            check_group(line, target.index);
            break;
        case kel_line_kind::button:
            check_button(line, target.index);
            break;
        case kel_line_kind::unknown:
            note_unknown(line.line, "unknown user-button or group name ", line.words[0],
                         ", the line is ignored", Kind::first_words);
            break;
        }
        return true;
    }

    bool check_threshold(const kel_line_splitter &line) {
        int32_t joystick = 0, direction = 0;
        if (!kel_threshold_of_key(line.words[0], &joystick, &direction)) {
            static const std::string names_none = std::string(" names no threshold") + kFails;
            note_unknown(line.line, "", line.words[0], names_none.c_str(), Kind::keys);
            result_.load_fails = true;
            return false;
        }
        result_.thresholds[joystick][direction_index(direction)] =
            kel_threshold_value(line.words[1]);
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
                note_unknown(line.line, "unknown input or user-button name ", word,
                             ", the group line is ignored", Kind::entries);
            }
        }
        if (resolved.size() == 4 && entries == 4) result_.groups[group] = resolved;
    }

    void check_button(const kel_line_splitter &line, int32_t button) {
        std::vector<int32_t> &row = result_.bindings[button];
        std::vector<int64_t> &lines = binding_lines_[button];
        const std::string &name = buttons_[button];
        for (int k = 1; k < line.count; ++k) {
            const char *word = line.words[k];
            const int32_t code = kel_code_by_name(word);
            if (code == KEL_UNUSED) {
                if (std::strcmp(word, kel_key_names[-KEL_UNUSED]) == 0)
                    note(line.line, std::string(word) + " names no input, it adds nothing");
                else
                    note_unknown(line.line, "unknown input name ", word, ", it adds nothing",
                                 Kind::inputs);
                continue;
            }
            if (row.size() == KEL_MAX_BINDINGS) {
                note(line.line, name + " already has eight bindings, " + word + " is ignored");
                continue;
            }
            const auto same = std::find(row.begin(), row.end(), code);
            if (same != row.end())
                note(line.line, name + " is bound to " + word + " twice (first on line " +
                                    std::to_string(lines[static_cast<size_t>(same - row.begin())]) +
                                    ")");
            row.push_back(code);
            lines.push_back(line.line);
            order_.push_back({code, static_cast<size_t>(button), line.line});
            take_use(code, static_cast<size_t>(button));
        }
    }

    // Keeps the latest binding as its input's use by button, the first of
    // that button.  Where it is the first clash of its input (a button
    // sharing a context with one the input was bound to before), the note it
    // makes cannot be written yet, nor any after it.
    void take_use(int32_t code, size_t button) {
        std::vector<size_t> &uses = buttons_of_[code];
        bool clash = false;
        for (const size_t u : uses) {
            if (order_[u].button == button) return;
            clash = clash || share_context(contexts_, order_[u].button, button);
        }
        uses.push_back(order_.size() - 1);
        if (hold_ && clash) sink_ = nullptr;
    }

    const std::vector<std::string> buttons_, groups_;
    const ButtonContexts &contexts_;
    std::unique_ptr<NameFinder> finders_[4];           // by Kind
    std::vector<std::vector<int64_t>> binding_lines_;  // the line of each binding
    struct Binding {
        int32_t code;
        size_t button;
        int64_t line;
    };
    std::vector<Binding> order_;  // every binding, as a load adds them (at most eight a button)
    // Each input's first binding (in order_) by distinct button.
    std::map<int32_t, std::vector<size_t>> buttons_of_;
    const NoteSink *sink_;  // none once notes are held back
    const bool hold_;
    kel_line_splitter line_;
    bool stopped_ = false;  // the reader stops here
    bool faults_ = false;   // a note other than a conflict
    // The first noted_count_: the notes of the latest line with notes.
    std::vector<CheckNote> noted_;
    size_t noted_count_ = 0;
    // The first unknown_count_: the unknown words of unknown_line_.
    std::string_view unknown_[KEL_LINE_WORDS];
    size_t unknown_count_ = 0;
    int64_t unknown_line_ = 0;
    CheckNote unknown_note_;  // the latest note on an unknown word
    CheckResult result_;
};

CheckResult cannot_read(const std::string &why) {
    CheckResult result;
    result.status = 2;
    result.error = why;
    return result;
}

// A file read from its start once per pass: read as kel_raw_read reads,
// rewind back to the start, size as it stands (-1 when unknown; the source
// must be rewound after it).
struct Source {
    std::function<int64_t(char *buffer, size_t size)> read;
    std::function<bool()> rewind;
    std::function<int64_t()> size;
};

const char kTooLarge[] = "larger than 16 MB, more than a configuration file checked here may hold";

// Fills buffer from the source, fewer bytes only at its end: the count, -1
// on a read error.
int64_t fill(const Source &source, char *buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const int64_t n = source.read(buffer + got, size - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(got);
}

// One pass over the source; false with *why set when it cannot be read.
// *digest mixes what was read, so that the second pass can tell that the
// file changed under it: eight bytes a step, each chunk but the last whole,
// so that the steps fall at the same places in both passes.
bool pass(const Source &source, Checker *checker, uint64_t *digest, std::string *why) {
    char buffer[65536];
    uint64_t total = 0, mixed = 14695981039346656037ull;
    for (;;) {
        const int64_t n = fill(source, buffer, sizeof buffer);
        if (n < 0) {
            *why = "read error";
            return false;
        }
        if (n == 0) break;
        int64_t i = 0;
        for (uint64_t word; i + 8 <= n; i += 8) {
            std::memcpy(&word, buffer + i, 8);
            mixed = (mixed ^ word) * 1099511628211ull;
        }
        for (; i < n; ++i)
            mixed = (mixed ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        total += static_cast<uint64_t>(n);
        if (total > static_cast<uint64_t>(kCheckFileLimit)) {  // it grew while it was read
            *why = kTooLarge;
            return false;
        }
        if (!checker->feed(buffer, static_cast<size_t>(n))) break;
    }
    *digest = mixed ^ total;
    return true;
}

CheckResult check_source(const Source &source, const char *const *button_names,
                         const char *const *group_names, const ButtonContexts &contexts,
                         const NoteSink &sink) {
    std::string why;
    uint64_t first_digest = 0, second_digest = 0;
    int64_t handed_on = 0;
    const NoteSink counted = [&](const CheckNote &note) {
        ++handed_on;
        sink(note);
    };
    // Refused before any note, unless it grows while it is read.
    if (source.size() > kCheckFileLimit) return cannot_read(kTooLarge);
    if (!source.rewind()) return cannot_read("read error");
    CheckResult found;
    bool held = false;
    {
        Checker first(button_names, group_names, contexts, &counted, true);
        if (!pass(source, &first, &first_digest, &why)) return cannot_read(why);
        held = first.held();
        found = first.finish();
    }
    if (!held) return found;
    // The second pass: the notes handed on already are passed over, and
    // each conflict goes before the notes of later lines.
    const std::vector<CheckNote> conflicts = std::move(found.conflicts);
    size_t next = 0;
    int64_t seen = 0;
    const NoteSink in_order = [&](const CheckNote &note) {
        if (seen++ < handed_on) return;
        for (; next < conflicts.size() && conflicts[next].line < note.line; ++next)
            sink(conflicts[next]);
        sink(note);
    };
    Checker second(button_names, group_names, contexts, &in_order, false);
    if (!source.rewind()) return cannot_read("read error");
    if (!pass(source, &second, &second_digest, &why)) return cannot_read(why);
    if (second_digest != first_digest) return cannot_read("the file changed while it was read");
    found = second.finish();
    found.conflicts.clear();
    for (; next < conflicts.size(); ++next) sink(conflicts[next]);
    return found;
}

}  // namespace

CheckResult check_config_text(const std::string &text, const char *const *button_names,
                              const char *const *group_names, const ButtonContexts &contexts) {
    size_t at = 0;
    const Source source{[&](char *buffer, size_t size) {
                            const size_t n = std::min(size, text.size() - at);
                            std::memcpy(buffer, text.data() + at, n);
                            at += n;
                            return static_cast<int64_t>(n);
                        },
                        [&] {
                            at = 0;
                            return true;
                        },
                        [&] { return static_cast<int64_t>(text.size()); }};
    std::vector<CheckNote> notes;
    CheckResult result = check_source(source, button_names, group_names, contexts,
                                      [&](const CheckNote &note) { notes.push_back(note); });
    result.notes = std::move(notes);
    return result;
}

CheckResult check_config_file(const char *path, const char *const *button_names,
                              const char *const *group_names, const ButtonContexts &contexts,
                              const NoteSink &sink) {
    // The library's open: a directory, a device or a FIFO is refused once
    // open, so nothing can block, whatever the path turns into meanwhile.
    kel_open_fault fault = kel_open_fault::none;
    const kel_raw_file file = kel_open_regular(path, &fault);
    if (file == -1) return cannot_read(kel_open_fault_text(fault));
    const Source source{
        [file](char *buffer, size_t size) { return kel_raw_read(file, buffer, size); },
        [file] { return kel_raw_seek(file, 0, RW_SEEK_SET) == 0; },
        [file] { return kel_raw_seek(file, 0, RW_SEEK_END); }};
    std::vector<CheckNote> notes;
    CheckResult result;
    if (sink) {
        result = check_source(source, button_names, group_names, contexts, sink);
    } else {
        result = check_source(source, button_names, group_names, contexts,
                              [&](const CheckNote &note) { notes.push_back(note); });
        result.notes = std::move(notes);
    }
    kel_raw_close(file);
    return result;
}

std::string format_note(const std::string &path, const CheckNote &note) {
    char line[24];
    const char *const end = std::to_chars(line, line + sizeof line, note.line).ptr;
    std::string out;
    out.reserve(path.size() + static_cast<size_t>(end - line) + note.text.size() + 4);
    return out.append(path)
        .append(":")
        .append(line, static_cast<size_t>(end - line))
        .append(": ")
        .append(note.text)
        .append("\n");
}

std::string format_check(const std::string &path, const CheckResult &result) {
    if (result.status == 2) return "Kelmor: cannot read " + path + ": " + result.error + "\n";
    std::string out;
    for (const CheckNote &n : result.notes) out += format_note(path, n);
    return out;
}
