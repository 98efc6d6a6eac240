// The word rules of the configuration file: the line splitter and the
// threshold keys, the one statement of both for everything that reads such a
// file (the reader, the keeping save, the checker, the tool's name lists).
// Inline, because the programs may link the shared library, which keeps its
// internals to itself.
#ifndef KEL_CONFIG_WORDS_H
#define KEL_CONFIG_WORDS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kelmor.h"

// The words of a line: a line ends at "\n" or "#", and a "#" skips the rest
// of the line; words are runs of ASCII letters, digits and "_", every other
// byte separates them; at most KEL_LINE_WORDS words of a line are kept
// (further ones are only noted), and a word longer than KEL_WORD_LENGTH is an
// error.
// kel_split_byte is the one place these rules live.
const int KEL_LINE_WORDS = 9;
const int KEL_WORD_LENGTH = 255;

struct kel_line_splitter {
    char words[KEL_LINE_WORDS][KEL_WORD_LENGTH + 1];  // NUL-terminated
    int lengths[KEL_LINE_WORDS];
    int count;     // finished words of the line
    int length;    // characters of the word being read
    bool dropped;  // the line had words beyond the ninth
    bool in_comment;
    bool ended;    // the previous byte ended a line
    bool newline;  // the previous byte was "\n"
    int64_t line;  // number of the line that the words belong to, from 1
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

// What a line of two words or more is, by its first word, in this order: a
// threshold line when the word is a threshold key, else a group line when
// it names a group, else a user-button line when it names a user button,
// else a line that a load passes over.  The reader and the checker both ask
// here, so that they take every line alike.  group_of and button_of give a
// name's position in the caller's group and user-button lists, or -1.
enum class kel_line_kind { threshold, group, button, unknown };

struct kel_line_target {
    kel_line_kind kind;
    int32_t index;  // the group or the user button; -1 for the other kinds
};

template <typename GroupOf, typename ButtonOf>
inline kel_line_target kel_line_kind_of(const char *first, const GroupOf &group_of,
                                        const ButtonOf &button_of) {
    if (kel_is_threshold_key(first)) return {kel_line_kind::threshold, -1};
    const int32_t group = group_of(first);
    if (group >= 0) return {kel_line_kind::group, group};
    const int32_t button = button_of(first);
    if (button >= 0) return {kel_line_kind::button, button};
    return {kel_line_kind::unknown, -1};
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

#endif
