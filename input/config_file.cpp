// The configuration file: reader, writer, load and save.
//
// The reader applies a hand-editable text file to the user-button, group and
// threshold tables line by line; the writer puts the tables out in one fixed
// canonical form that the reader accepts.  Both work on any SDL_RWops; load
// and save add the file handling around them.
#include "kelmor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

const int kMaxWords = 9;          // a name and up to eight further words
const int kMaxWordLength = 255;
const char kThresholdPrefix[] = "KELCONFIG_";
const size_t kThresholdPrefixLength = sizeof kThresholdPrefix - 1;
// Direction bits in the order in which threshold keys are tried and written.
const int32_t kTryOrder[4] = {KEL_DIR_UP, KEL_DIR_RIGHT, KEL_DIR_DOWN, KEL_DIR_LEFT};

// ASCII only: a locale must not turn bytes from 0x80 up into letters.
bool is_word_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Position of word in a null-terminated name list, or -1.
int32_t name_index(const char *const *names, const char *word) {
    if (names == nullptr) return -1;
    for (int32_t i = 0; names[i] != nullptr && i < INT32_MAX; ++i)
        if (std::strcmp(names[i], word) == 0) return i;
    return -1;
}

// Name of a binding or group entry taken as an input code, or NULL.
const char *key_name(int32_t code) {
    if (code > 0 || code < -(KEL_SLOT_COUNT - 1)) return nullptr;
    return kel_key_names[-code];
}

// The leading decimal digits of a word, as atoi reads them, but saturating
// at INT32_MAX instead of overflowing.  A word cannot hold a sign.
int32_t threshold_value(const char *word) {
    int64_t value = 0;
    for (; *word >= '0' && *word <= '9'; ++word) {
        value = value * 10 + (*word - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool apply_threshold(char words[][kMaxWordLength + 1]) {
    const char *rest = words[0] + kThresholdPrefixLength;
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t d : kTryOrder) {
            char key[64];
            const int length = std::snprintf(key, sizeof key, "JOYSTICK%d_THRESHOULD_%s",
                                             static_cast<int>(j), kel_direction_names[d]);
            // Further letters after the direction name are allowed.
            if (std::strncmp(rest, key, static_cast<size_t>(length)) == 0) {
                kel_set_threshold(j, threshold_value(words[1]), d);
                return true;
            }
        }
    }
    std::printf("Kelmor: invalid KELCONFIG: %s", words[0]);
    return false;
}

// A group line changes its group only when all four entries resolve.
void apply_group(int32_t group, char words[][kMaxWordLength + 1], int n,
                 const char *const *button_names) {
    if (n != 5) return;
    int32_t entries[4];
    for (int k = 0; k < 4; ++k) {
        const int32_t button = name_index(button_names, words[k + 1]);
        entries[k] = button >= 0 ? button : kel_code_by_name(words[k + 1]);
        if (entries[k] == KEL_UNUSED) return;
    }
    kel_set_group(group, entries[0], entries[1], entries[2], entries[3]);
}

// Applies one ended line of n (2 .. 9) words; false when it is a format error.
bool apply_line(char words[][kMaxWordLength + 1], int n, const char *const *button_names,
                const char *const *group_names) {
    if (std::strncmp(words[0], kThresholdPrefix, kThresholdPrefixLength) == 0)
        return apply_threshold(words);
    const int32_t group = name_index(group_names, words[0]);
    if (group >= 0) {
        apply_group(group, words, n, button_names);
        return true;
    }
    const int32_t button = name_index(button_names, words[0]);
    if (button >= 0) {
        // Unknown names give KEL_UNUSED, which adds nothing; a full row only
        // prints its message, and the line goes on.
        for (int k = 1; k < n; ++k) kel_add_binding(button, kel_code_by_name(words[k]));
    }
    return true;
}

// One SDL_RWwrite per line; a short count is a failed write.
bool write_line(SDL_RWops *stream, const std::string &line) {
    if (line.size() > static_cast<size_t>(INT_MAX)) return false;
    const int length = static_cast<int>(line.size());
    return SDL_RWwrite(stream, line.data(), 1, length) == length;
}

bool write_tables(SDL_RWops *stream, const char *const *button_names,
                  const char *const *group_names) {
    std::string line;
    int32_t named_buttons = 0;  // button names looked at: the indexes a group line may name
    if (button_names != nullptr) {
        for (; button_names[named_buttons] != nullptr && named_buttons < kel_button_count;
             ++named_buttons) {
            const int16_t *row = kel_bindings[named_buttons];
            if (row[0] == KEL_UNUSED) continue;
            line.assign(button_names[named_buttons]).append(" =");
            for (int k = 0; k < KEL_MAX_BINDINGS && row[k] != KEL_UNUSED; ++k) {
                const char *name = key_name(row[k]);
                if (name != nullptr) line.append(" ").append(name);
            }
            line.append("\n");
            if (!write_line(stream, line)) return false;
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
        line.assign(group_names[g]).append(" =");
        for (int k = 0; k < 4; ++k) {
            const int32_t entry = entries[k];
            const char *name = entry < 0 ? key_name(entry)
                               : entry < named_buttons ? button_names[entry]
                                                       : nullptr;
            // Ending early leaves a line that the reader ignores, rather
            // than one naming the wrong input.
            if (name == nullptr) break;
            line.append(" ").append(name);
        }
        line.append("\n");
        if (!write_line(stream, line)) return false;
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
            char text[96];
            std::snprintf(text, sizeof text, "KELCONFIG_JOYSTICK%d_THRESHOULD_%s=%d\n", j,
                          l.direction, static_cast<int>(l.value));
            if (!write_line(stream, text)) return false;
        }
    }
    return true;
}

// Mode for the new file: the old file's, or what creating it would give.
mode_t mode_for(const char *path) {
    struct stat old;
    if (stat(path, &old) == 0) return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the canonical text to the open temporary file fd and closes it;
// true only when every write, the flush to disk and the close succeeded.
bool write_temporary(int fd, const char *path, const char *const *button_names,
                     const char *const *group_names) {
    if (fchmod(fd, mode_for(path)) != 0) {
        close(fd);
        return false;
    }
    FILE *file = fdopen(fd, "w");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    // Not autoclose: SDL's close ignores what fclose reports.
    SDL_RWops *stream = SDL_RWFromFP(file, 0);
    bool ok = stream != nullptr;
    if (ok) {
        ok = kel_write_config(stream, button_names, group_names) == 0;
        SDL_RWclose(stream);
    }
    ok = std::fflush(file) == 0 && ok;
    ok = !std::ferror(file) && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

extern "C" int32_t kel_read_config(SDL_RWops *stream, const char *const *button_names,
                                   const char *const *group_names) {
    if (stream == nullptr) return -1;
    char words[kMaxWords][kMaxWordLength + 1];
    int n = 0;       // finished words of the current line
    int length = 0;  // characters of the word being read
    bool in_comment = false;
    unsigned char c;
    while (SDL_RWread(stream, &c, 1, 1) == 1) {
        if (in_comment) {
            in_comment = c != '\n';
            continue;
        }
        if (c == '\n' || c == '#') {
            if (length > 0) {
                words[n][length] = '\0';
                ++n;
            }
            if (n >= 2 && !apply_line(words, n, button_names, group_names)) return -1;
            n = 0;
            length = 0;
            in_comment = c == '#';
            continue;
        }
        // Words beyond the ninth are not collected; the line is applied
        // with its first nine.
        if (n == kMaxWords) continue;
        if (is_word_char(c)) {
            if (length == kMaxWordLength) {
                std::printf("Kelmor: too long line read");
                return -1;
            }
            words[n][length++] = static_cast<char>(c);
        } else if (length > 0) {
            words[n][length] = '\0';
            ++n;
            length = 0;
        }
    }
    // The words of a last line without a line end are dropped.
    return 0;
}

extern "C" int32_t kel_write_config(SDL_RWops *stream, const char *const *button_names,
                                    const char *const *group_names) {
    if (stream == nullptr) return -1;
    try {
        return write_tables(stream, button_names, group_names) ? 0 : -1;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

extern "C" int32_t kel_load_config(const char *path, const char *const *button_names,
                                   const char *const *group_names) {
    SDL_RWops *stream = SDL_RWFromFile(path, "r");
    if (stream == nullptr) return -1;
    const int32_t result = kel_read_config(stream, button_names, group_names);
    SDL_RWclose(stream);
    return result;
}

// The text goes to a new file beside path, which replaces path only when it
// is complete, so a failed save never leaves a truncated file.
extern "C" int32_t kel_save_config(const char *path, const char *const *button_names,
                                   const char *const *group_names) {
    if (path == nullptr) return -1;
    try {
        std::string temporary = std::string(path) + ".XXXXXX";
        const int fd = mkstemp(&temporary[0]);
        if (fd < 0) return -1;
        if (!write_temporary(fd, path, button_names, group_names) ||
            std::rename(temporary.c_str(), path) != 0) {
            std::remove(temporary.c_str());
            return -1;
        }
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

extern "C" int32_t kel_load_config_default_names(const char *path) {
    return kel_load_config(path, kel_default_button_names, kel_default_group_names);
}

extern "C" int32_t kel_save_config_default_names(const char *path) {
    return kel_save_config(path, kel_default_button_names, kel_default_group_names);
}
