// The configuration file: reader, writer, load and save.
//
// The reader applies a hand-editable text file to the user-button, group and
// threshold tables line by line; the writer puts the tables out in one fixed
// canonical form that the reader accepts.  Both work on any SDL_RWops; load
// and save add the file handling around them, which is the platform's
// (kel_open_regular_file, kel_replace_file).
#include "kelmor.h"
#include "config_text.h"
#include "config_words.h"
#include "messages.h"
#include "read_stream.h"
#include "replace_file.h"
#include "name_index.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

using Words = char[KEL_LINE_WORDS][KEL_WORD_LENGTH + 1];

struct NameLists {
    kel_name_index buttons, groups;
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
// KEL_LOAD_NO_MEMORY when the group table could not grow to hold it.
int32_t apply_group(int32_t group, const kel_line_splitter &line, const kel_name_index &buttons) {
    if (line.count != 5) return KEL_LOAD_OK;
    int32_t entries[4];
    for (int k = 0; k < 4; ++k) {
        const char *word = line.words[k + 1];
        const int32_t button = buttons.find(word, static_cast<size_t>(line.lengths[k + 1]));
        entries[k] = button >= 0 ? button : kel_code_by_name(word);
        if (entries[k] == KEL_UNUSED) return KEL_LOAD_OK;
    }
    kel_set_group(group, entries[0], entries[1], entries[2], entries[3]);
    return group < kel_group_count ? KEL_LOAD_OK : KEL_LOAD_NO_MEMORY;
}

// Unknown names give KEL_UNUSED, which adds nothing; a full row only
// prints its message, and the line goes on.  A table that could not grow to
// hold the button ends the load: what follows would be lost too.
int32_t apply_button(int32_t button, const kel_line_splitter &line) {
    for (int k = 1; k < line.count; ++k)
        if (kel_add_binding(button, kel_code_by_name(line.words[k])) != 0 &&
            button >= kel_button_count)
            return KEL_LOAD_NO_MEMORY;
    return KEL_LOAD_OK;
}

// Applies one ended line of 2 .. 9 words, whose first word has the hash
// first_hash: KEL_LOAD_OK, or what stops the load.
int32_t apply_line(const kel_line_splitter &line, uint32_t first_hash, const NameLists &lists) {
    const kel_line_target target = kel_line_kind_of(
        line.words[0], [&](const char *name) { return lists.groups.find(name, first_hash); },
        [&](const char *name) { return lists.buttons.find(name, first_hash); });
    switch (target.kind) {
    case kel_line_kind::threshold:
        return apply_threshold(line.words) ? KEL_LOAD_OK : KEL_LOAD_BAD_FORMAT;
    case kel_line_kind::group:
        return apply_group(target.index, line, lists.buttons);
    case kel_line_kind::button:
        return apply_button(target.index, line);
    case kel_line_kind::unknown:
        break;
    }
    return KEL_LOAD_OK;
}

int32_t read_lines(SDL_RWops *stream, const NameLists &lists) {
    kel_line_splitter line;
    kel_start_lines(&line);
    // With an indexed list the lookup of a line's first word is started as
    // soon as that word ends and taken one step further at each later word,
    // so that its cache misses overlap the reading of the rest of the line
    // instead of following one another at its end.
    const bool hashing = lists.groups.indexed() || lists.buttons.indexed();
    int fetched_at = 0;  // words of the line when the last step was taken
    uint32_t first_hash = 0;
    unsigned char c;
    for (;;) {
        const int got = SDL_RWread(stream, &c, 1, 1);
        // The words of a last line without a line end are dropped.
        if (got == 0) return KEL_LOAD_OK;
        if (got < 0) return KEL_LOAD_UNREADABLE;
        const int split = kel_split_byte(&line, c);
        if (split < 0) {
            kel_message("Kelmor: too long line read");
            return KEL_LOAD_BAD_FORMAT;
        }
        if (hashing && line.count > fetched_at && split == 0) {
            fetched_at = line.count;
            if (fetched_at == 1) {
                first_hash = kel_name_hash(line.words[0], static_cast<size_t>(line.lengths[0]));
                lists.groups.prefetch(first_hash);
                lists.buttons.prefetch(first_hash);
            } else if (fetched_at == 2) {
                // The user button that the first word probably names.
                const int32_t likely = lists.buttons.likely_position(first_hash);
                if (likely >= 0 && likely < kel_button_count)
                    kel_prefetch_for_write(kel_bindings[likely]);
            }
        }
        if (split > 0) {
            if (hashing && fetched_at == 0 && line.count >= 1)
                first_hash = kel_name_hash(line.words[0], static_cast<size_t>(line.lengths[0]));
            if (line.count >= 2) {
                const int32_t result = apply_line(line, first_hash, lists);
                if (result != KEL_LOAD_OK) return result;
            }
            fetched_at = 0;
        }
    }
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

// Set by every load, read by kel_last_load_error.
int32_t last_load_error = KEL_LOAD_OK;

int32_t load_result(int32_t error) {
    last_load_error = error;
    return error == KEL_LOAD_OK ? 0 : -1;
}

// Name of a group entry in the file: a key name, or the name of a user
// button among the first named_buttons; NULL when the file cannot name it.
const char *entry_name(int32_t entry, const char *const *button_names, int32_t named_buttons) {
    if (entry < 0) return kel_input_name(entry);
    return entry < named_buttons ? button_names[entry] : nullptr;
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
                if (name != nullptr)
                    out.append(" ").append(name);
                else
                    kel_message("Kelmor: binding %d of user button %d has no name: not saved\n",
                                static_cast<int>(row[k]), static_cast<int>(named_buttons));
            }
            out.append("\n");
        }
    }

    // Every complete group the name list and the table reach.  A group with
    // an entry the file cannot name is left out whole: a line naming only
    // part of it would be ignored by the reader anyway.
    for (int32_t g = 0; group_names != nullptr && g < kel_group_count && group_names[g] != nullptr;
         ++g) {
        const int16_t *entries = kel_groups[g];
        if (!kel_group_complete(g)) continue;
        const char *names[4];
        int unnamed = -1;
        for (int k = 0; k < 4 && unnamed < 0; ++k) {
            names[k] = entry_name(entries[k], button_names, named_buttons);
            if (names[k] == nullptr) unnamed = k;
        }
        if (unnamed >= 0) {
            kel_message("Kelmor: group %d names no input or user button in entry %d: not saved\n",
                        static_cast<int>(g), unnamed);
            continue;
        }
        out.append(group_names[g]).append(" =");
        for (const char *name : names) out.append(" ").append(name);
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

extern "C" int32_t kel_last_load_error(void) { return last_load_error; }

extern "C" int32_t kel_read_config(SDL_RWops *stream, const char *const *button_names,
                                   const char *const *group_names) {
    if (stream == nullptr) return load_result(KEL_LOAD_UNREADABLE);
    try {
        const NameLists lists{kel_name_index(button_names), kel_name_index(group_names)};
        return load_result(read_lines(stream, lists));
    } catch (const std::bad_alloc &) {
        out_of_memory();
        return load_result(KEL_LOAD_NO_MEMORY);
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
    if (path == nullptr) return load_result(KEL_LOAD_NO_FILE);
    int32_t error = KEL_LOAD_OK;
    SDL_RWops *stream = kel_open_regular_file(path, &error);
    if (stream == nullptr) return load_result(error);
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
