// Internals shared between the library's modules; not part of the public
// interface.
#ifndef KEL_INTERNAL_H
#define KEL_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// Every growth of the library's tables goes through this one function, a
// plain realloc, so that a test program can define its own and make an
// allocation fail.
void *kel_realloc(void *ptr, size_t size);

// Every message of the library: formatted as printf does and handed whole to
// the game's handler (kel_set_message_handler), or printed to standard output
// and flushed.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void kel_message(const char *format, ...);

// State counter of an input code (-399 .. -1: its slot) or a user button
// (0 .. kel_button_count - 1); 0 for anything else.
int32_t kel_counter(int32_t code);

// 1 when code names a slot (-399 .. -1) or an existing user button.
int32_t kel_valid_code(int32_t code);

// Builds fresh, empty user-button and group tables of the given sizes and
// only then releases the old ones.  -1 with "Kelmor: out of memory\n" when an
// allocation fails; the old tables are then kept as they were.
int32_t kel_replace_tables(int32_t buttons, int32_t groups);

// Hat switches as directions (kel_set_hat_directions); 0 while off.
extern int32_t kel_hats_on;

#ifdef __cplusplus
}

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "kelmor.h"

// A short spin lock over a flag, for what the library shares with a thread
// (SDL's event thread, the device watch's): held for a few instructions.
class kel_spin_lock {
public:
    explicit kel_spin_lock(std::atomic_flag &flag) : flag_(flag) {
        while (flag_.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~kel_spin_lock() { flag_.clear(std::memory_order_release); }
    kel_spin_lock(const kel_spin_lock &) = delete;
    kel_spin_lock &operator=(const kel_spin_lock &) = delete;

private:
    std::atomic_flag &flag_;
};

// -1, 0 or +1 for a position of axis 0 or 1 of joystick 0 or 1 against its
// thresholds: +1 above the positive one, -1 below the negative one (widened,
// so that a threshold of INT32_MIN negates), 0 between them and also when
// both are passed.
inline int kel_axis_side(int joystick, int axis, int32_t position) {
    return (position > kel_pos_threshold[joystick][axis] ? 1 : 0) -
           (position < -static_cast<int64_t>(kel_neg_threshold[joystick][axis]) ? 1 : 0);
}

// FNV-1a over a name: the hash of the name indexes of the key-name table and
// of the configuration reader.
inline uint32_t kel_name_hash(const char *name, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return h;
}

// Word rules of the configuration file, shared by everything that reads one:
// a line ends at "\n" or "#", and a "#" skips the rest of the line; words are
// runs of ASCII letters, digits and "_", every other byte separates them; at
// most KEL_LINE_WORDS words of a line are kept (further ones are only noted),
// and a word longer than KEL_WORD_LENGTH is an error.
// kel_split_byte is the one place these rules live.
const int KEL_LINE_WORDS = 9;
const int KEL_WORD_LENGTH = 255;

struct kel_line_splitter {
    char words[KEL_LINE_WORDS][KEL_WORD_LENGTH + 1];  // NUL-terminated
    int lengths[KEL_LINE_WORDS];
    int count;          // finished words of the line
    int length;         // characters of the word being read
    bool dropped;       // the line had words beyond the ninth
    bool in_comment;
    bool ended;         // the previous byte ended a line
    bool newline;       // the previous byte was "\n"
    int64_t line;       // number of the line that the words belong to, from 1
};

inline void kel_start_lines(kel_line_splitter *s) {
    s->count = 0;
    s->length = 0;
    s->dropped = false;
    s->in_comment = false;
    s->ended = false;
    s->newline = false;
    s->line = 1;
}

// ASCII only: a locale must not turn bytes from 0x80 up into letters.
inline bool kel_is_word_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Feeds one byte.  1 when it ended a line: its words are then in words[0 ..
// count - 1] until the next call; 0 when it did not; -1 when the word being
// read passed KEL_WORD_LENGTH characters.  At the end of the text, words
// of a line that was not ended (ended false, count or length above 0) are
// those of an unended last line, which the reader drops.
// Inline: it runs once per byte of every file read.
inline int kel_split_byte(kel_line_splitter *s, unsigned char c) {
    if (s->ended) {
        // The words of the ended line stay readable until this next byte.
        s->ended = false;
        s->count = 0;
        s->dropped = false;
    }
    if (s->newline) {
        s->newline = false;
        ++s->line;
    }
    if (s->in_comment) {
        // The comment's line was reported at its "#".
        s->in_comment = c != '\n';
        s->newline = c == '\n';
        return 0;
    }
    const bool word_char = kel_is_word_char(c);
    if (!word_char && (c == '\n' || c == '#')) {
        s->newline = c == '\n';
        s->in_comment = c == '#';
        s->ended = true;
        if (s->length == 0) return 1;
    } else if (s->count == KEL_LINE_WORDS) {
        // Words beyond the ninth are not collected, however long.
        s->dropped = s->dropped || word_char;
        return 0;
    } else if (word_char) {
        if (s->length == KEL_WORD_LENGTH) return -1;
        s->words[s->count][s->length++] = static_cast<char>(c);
        return 0;
    } else if (s->length == 0) {
        return 0;
    }
    s->words[s->count][s->length] = '\0';
    s->lengths[s->count] = s->length;
    ++s->count;
    s->length = 0;
    return s->ended ? 1 : 0;
}

// Threshold lines, also shared by everything that reads a file: a first
// word beginning with KEL_THRESHOLD_PREFIX is a threshold key, which must go
// on with "JOYSTICK%d_THRESHOULD_%s" for joystick 0 or 1 and a direction name,
// tried in the order of KEL_THRESHOLD_TRY_ORDER; letters after the direction
// name are allowed.
const char KEL_THRESHOLD_PREFIX[] = "KELCONFIG_";
const size_t KEL_THRESHOLD_PREFIX_LENGTH = sizeof KEL_THRESHOLD_PREFIX - 1;
const int32_t KEL_THRESHOLD_TRY_ORDER[4] = {KEL_DIR_UP, KEL_DIR_RIGHT, KEL_DIR_DOWN, KEL_DIR_LEFT};

inline bool kel_is_threshold_key(const char *word) {
    return std::strncmp(word, KEL_THRESHOLD_PREFIX, KEL_THRESHOLD_PREFIX_LENGTH) == 0;
}

// The joystick and direction bit of a threshold key; false when it names no
// threshold.
inline bool kel_threshold_of_key(const char *word, int32_t *joystick, int32_t *direction) {
    const char *rest = word + KEL_THRESHOLD_PREFIX_LENGTH;
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t d : KEL_THRESHOLD_TRY_ORDER) {
            char key[64];
            const int length = std::snprintf(key, sizeof key, "JOYSTICK%d_THRESHOULD_%s",
                                             static_cast<int>(j), kel_direction_names[d]);
            if (std::strncmp(rest, key, static_cast<size_t>(length)) == 0) {
                *joystick = j;
                *direction = d;
                return true;
            }
        }
    }
    return false;
}

// The leading decimal digits of a value word, as atoi reads them, but
// saturating at INT32_MAX instead of overflowing.  A word cannot hold a sign.
inline int32_t kel_threshold_value(const char *word) {
    int64_t value = 0;
    for (; *word >= '0' && *word <= '9'; ++word) {
        value = value * 10 + (*word - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// The whole file text in canonical form, one "\n"-ended line after another.
// Throws std::bad_alloc.
void kel_render_config(std::string *text, const char *const *button_names,
                       const char *const *group_names);

// Files: the open for reading and the raw calls on what it opened are in
// raw_file.h, the save in config_save.h.

// A file as the platform holds it: a descriptor on POSIX, a HANDLE on
// Windows; -1 for none.
typedef intptr_t kel_raw_file;

// A read stream on path when path is, after following links, a regular file;
// NULL for anything else, with *error set: KEL_LOAD_NO_FILE when nothing is
// there, KEL_LOAD_UNREADABLE for a directory, a device, a FIFO or a file that
// may not be read, KEL_LOAD_NO_MEMORY.  Never blocks on a FIFO.  Its reads
// return -1 on a read error, so that the reader tells an error from the end
// of the file, which SDL 1.2's own file streams do not.
SDL_RWops *kel_open_regular_file(const char *path, int32_t *error);

// The buffered read stream over file (read_stream.cpp), which its close
// closes; NULL when there is no memory for it, with file left open.
SDL_RWops *kel_read_stream(kel_raw_file file);

// Puts text at path as the file's whole new contents (config_save.cpp).
// 0, or -1 with the old contents left in place.
int32_t kel_replace_file(const char *path, const std::string &text);

// Makes a file's new text from its old one: old is NULL when there is no
// file yet.  May throw std::bad_alloc, which leaves the file as it was.
using kel_text_maker = std::function<void(const std::string *old, std::string *text)>;

// kel_replace_file with the text that make makes from the regular file at
// path, read under the same lock as the write: -1 also when a file is there
// that cannot be read as a regular file.
int32_t kel_replace_file_from_old(const char *path, const kel_text_maker &make);

// The name of a save's temporary file: ".kel" and six letters and digits
// mixed from seed (a clock reading, the process and a count, which each
// platform supplies); kel_is_temporary_name tells whether a name has that
// form, so that a later save can remove a stray of its own.
std::string kel_temporary_name(uint32_t seed);
bool kel_is_temporary_name(const char *name);

// Whether a save may use an unnamed temporary file where the system has
// them; a test turns it off to run the portable way.
extern bool kel_save_unnamed_temporary;

#ifdef _WIN32
// A path as given to the library (UTF-8, as SDL_RWFromFile takes it on
// Windows) in the wide form for the W calls: a full path, in the \\?\ form
// so that only the system's own limit applies to its length.  false, with
// "Kelmor: the path is not valid UTF-8\n", when it is not UTF-8.
bool kel_wide_path(const char *path, std::wstring *wide);
#endif

#endif  // __cplusplus

#endif
