// The configuration file: reader, writer, load and save.
//
// The reader applies a hand-editable text file to the user-button, group and
// threshold tables line by line; the writer puts the tables out in one fixed
// canonical form that the reader accepts.  Both work on any SDL_RWops; load
// and save add the file handling around them, which is the platform's
// (kel_open_regular_file, kel_replace_file).
#include "kelmor.h"
#include "kel_internal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using Words = char[KEL_LINE_WORDS][KEL_WORD_LENGTH + 1];

// Positions of the names of a null-terminated name list, built once per read
// so that each line costs the same however long the list is.  Open
// addressing over a power-of-two table of positions, kept small (4 bytes a
// place, at most two-thirds full) so that long lists stay in the caches; the
// first of equal names is kept.
class NameIndex {
public:
    explicit NameIndex(const char *const *names) : names_(names) {
        if (names == nullptr) return;
        int32_t count = 0;
        while (names[count] != nullptr && count < INT32_MAX) ++count;
        size_t capacity = 16;
        while (capacity < static_cast<size_t>(count) + static_cast<size_t>(count) / 2) capacity *= 2;
        places_.assign(capacity, -1);
        mask_ = capacity - 1;
        for (int32_t i = 0; i < count; ++i) {
            size_t k = kel_name_hash(names[i], std::strlen(names[i])) & mask_;
            bool present = false;
            for (; places_[k] >= 0 && !present; k = (k + 1) & mask_)
                present = std::strcmp(names[places_[k]], names[i]) == 0;
            if (!present) places_[k] = i;
        }
    }

    // Position of word in the list, or -1.
    int32_t find(const char *word, size_t length) const { return find(word, kel_name_hash(word, length)); }

    int32_t find(const char *word, uint32_t hash) const {
        if (places_.empty()) return -1;
        for (size_t k = hash & mask_; places_[k] >= 0; k = (k + 1) & mask_)
            if (std::strcmp(names_[places_[k]], word) == 0) return places_[k];
        return -1;
    }

    // Starts fetching the place of a name that will be looked up soon.
    void prefetch(uint32_t hash) const {
        if (!places_.empty()) __builtin_prefetch(&places_[hash & mask_]);
    }

private:
    const char *const *names_;
    std::vector<int32_t> places_;  // positions in names_, -1 where empty
    size_t mask_ = 0;
};

struct NameLists {
    NameIndex buttons, groups;
};

bool apply_threshold(const Words &words) {
    int32_t joystick = 0, direction = 0;
    if (kel_threshold_of_key(words[0], &joystick, &direction)) {
        kel_set_threshold(joystick, kel_threshold_value(words[1]), direction);
        return true;
    }
    kel_message("Kelmor: invalid KELCONFIG: %s", words[0]);
    return false;
}

// A group line changes its group only when all four entries resolve.
void apply_group(int32_t group, const kel_line_splitter &line, const NameIndex &buttons) {
    if (line.count != 5) return;
    int32_t entries[4];
    for (int k = 0; k < 4; ++k) {
        const char *word = line.words[k + 1];
        const int32_t button = buttons.find(word, static_cast<size_t>(line.lengths[k + 1]));
        entries[k] = button >= 0 ? button : kel_code_by_name(word);
        if (entries[k] == KEL_UNUSED) return;
    }
    kel_set_group(group, entries[0], entries[1], entries[2], entries[3]);
}

// Applies one ended line of 2 .. 9 words, whose first word has the hash
// first_hash; false when it is a format error.
bool apply_line(const kel_line_splitter &line, uint32_t first_hash, const NameLists &lists) {
    const char *first = line.words[0];
    if (kel_is_threshold_key(first)) return apply_threshold(line.words);
    const int32_t group = lists.groups.find(first, first_hash);
    if (group >= 0) {
        apply_group(group, line, lists.buttons);
        return true;
    }
    const int32_t button = lists.buttons.find(first, first_hash);
    if (button >= 0) {
        // Unknown names give KEL_UNUSED, which adds nothing; a full row only
        // prints its message, and the line goes on.
        for (int k = 1; k < line.count; ++k) kel_add_binding(button, kel_code_by_name(line.words[k]));
    }
    return true;
}

int32_t read_lines(SDL_RWops *stream, const NameLists &lists) {
    kel_line_splitter line;
    kel_start_lines(&line);
    // The first word is hashed as soon as it ends and its places in the
    // indexes fetched, so that with long lists the cache misses overlap the
    // reading of the rest of the line.
    bool hashed = false;
    uint32_t first_hash = 0;
    unsigned char c;
    while (SDL_RWread(stream, &c, 1, 1) == 1) {
        const int split = kel_split_byte(&line, c);
        if (split < 0) {
            kel_message("Kelmor: too long line read");
            return -1;
        }
        if (!hashed && line.count >= 1) {
            first_hash = kel_name_hash(line.words[0], static_cast<size_t>(line.lengths[0]));
            lists.groups.prefetch(first_hash);
            lists.buttons.prefetch(first_hash);
            hashed = true;
        }
        if (split > 0) {
            if (line.count >= 2 && !apply_line(line, first_hash, lists)) return -1;
            hashed = false;
        }
    }
    // The words of a last line without a line end are dropped.
    return 0;
}

// One SDL_RWwrite per line; a short count is a failed write.
bool write_line(SDL_RWops *stream, const char *line, size_t size) {
    if (size > static_cast<size_t>(INT_MAX)) return false;
    const int length = static_cast<int>(size);
    return SDL_RWwrite(stream, line, 1, length) == length;
}

int32_t out_of_memory() {
    kel_message("Kelmor: out of memory\n");
    return -1;
}

}  // namespace

void kel_render_config(std::string *text, const char *const *button_names,
                       const char *const *group_names) {
    std::string &out = *text;
    out.clear();
    int32_t named_buttons = 0;  // button names looked at: the indexes a group line may name
    if (button_names != nullptr) {
        for (; button_names[named_buttons] != nullptr && named_buttons < kel_button_count;
             ++named_buttons) {
            const int16_t *row = kel_bindings[named_buttons];
            if (row[0] == KEL_UNUSED) continue;
            out.append(button_names[named_buttons]).append(" =");
            for (int k = 0; k < KEL_MAX_BINDINGS && row[k] != KEL_UNUSED; ++k) {
                const char *name = kel_input_name(row[k]);
                if (name != nullptr) out.append(" ").append(name);
            }
            out.append("\n");
        }
    }

    // At most nine group lines, AXIS1 .. AXIS9.
    for (int32_t g = 0; group_names != nullptr && g < kel_group_count && g <= 8 &&
                        group_names[g] != nullptr;
         ++g) {
        const int16_t *entries = kel_groups[g];
        bool complete = true;
        for (int k = 0; k < 4; ++k) complete = complete && entries[k] != KEL_UNUSED;
        if (!complete) continue;
        out.append(group_names[g]).append(" =");
        for (int k = 0; k < 4; ++k) {
            const int32_t entry = entries[k];
            const char *name = entry < 0 ? kel_input_name(entry)
                               : entry < named_buttons ? button_names[entry]
                                                       : nullptr;
            // Ending early leaves a line that the reader ignores, rather
            // than one naming the wrong input.
            if (name == nullptr) break;
            out.append(" ").append(name);
        }
        out.append("\n");
    }

    for (int j = 0; j < 2; ++j) {
        const struct {
            const char *direction;
            int32_t value;
        } lines[4] = {
            {"RIGHT", kel_pos_threshold[j][0]},
            {"LEFT", kel_neg_threshold[j][0]},
            {"UP", kel_neg_threshold[j][1]},
            {"DOWN", kel_pos_threshold[j][1]},
        };
        for (const auto &l : lines) {
            char line[96];
            std::snprintf(line, sizeof line, "KELCONFIG_JOYSTICK%d_THRESHOULD_%s=%d\n", j,
                          l.direction, static_cast<int>(l.value));
            out.append(line);
        }
    }
}

extern "C" int32_t kel_read_config(SDL_RWops *stream, const char *const *button_names,
                                   const char *const *group_names) {
    if (stream == nullptr) return -1;
    try {
        const NameLists lists{NameIndex(button_names), NameIndex(group_names)};
        return read_lines(stream, lists);
    } catch (const std::bad_alloc &) {
        return out_of_memory();
    }
}

extern "C" int32_t kel_write_config(SDL_RWops *stream, const char *const *button_names,
                                    const char *const *group_names) {
    if (stream == nullptr) return -1;
    try {
        std::string text;
        kel_render_config(&text, button_names, group_names);
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\n', start) + 1;  // every line has its "\n"
            if (!write_line(stream, text.data() + start, end - start)) return -1;
            start = end;
        }
        return 0;
    } catch (const std::bad_alloc &) {
        return out_of_memory();
    }
}

extern "C" int32_t kel_load_config(const char *path, const char *const *button_names,
                                   const char *const *group_names) {
    if (path == nullptr) return -1;
    SDL_RWops *stream = kel_open_regular_file(path);
    if (stream == nullptr) return -1;
    const int32_t result = kel_read_config(stream, button_names, group_names);
    SDL_RWclose(stream);
    return result;
}

// The whole text is built before the file is touched, so that nothing at
// the path changes unless the complete text can go there.
extern "C" int32_t kel_save_config(const char *path, const char *const *button_names,
                                   const char *const *group_names) {
    if (path == nullptr) return -1;
    try {
        std::string text;
        kel_render_config(&text, button_names, group_names);
        return kel_replace_file(path, text);
    } catch (const std::bad_alloc &) {
        return out_of_memory();
    }
}

extern "C" int32_t kel_load_config_default_names(const char *path) {
    return kel_load_config(path, kel_default_button_names, kel_default_group_names);
}

extern "C" int32_t kel_save_config_default_names(const char *path) {
    return kel_save_config(path, kel_default_button_names, kel_default_group_names);
}
