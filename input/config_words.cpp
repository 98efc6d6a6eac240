// The configuration file's word rules: bytes in, lines of words out.  Kept
// apart from what the lines mean so that every reader of the format splits
// it the same way.
#include "kel_internal.h"

namespace {

// ASCII only: a locale must not turn bytes from 0x80 up into letters.
bool is_word_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void finish_word(kel_line_splitter *s) {
    s->words[s->count][s->length] = '\0';
    s->lengths[s->count] = s->length;
    ++s->count;
    s->length = 0;
}

}  // namespace

void kel_start_lines(kel_line_splitter *s) {
    s->count = 0;
    s->length = 0;
    s->dropped = false;
    s->in_comment = false;
    s->ended = false;
    s->newline = false;
    s->line = 1;
}

int kel_split_byte(kel_line_splitter *s, unsigned char c) {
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
    if (c == '\n' || c == '#') {
        s->newline = c == '\n';
        if (s->length > 0) finish_word(s);
        s->in_comment = c == '#';
        s->ended = true;
        return 1;
    }
    // Words beyond the ninth are not collected, however long.
    if (s->count == KEL_LINE_WORDS) {
        if (is_word_char(c)) s->dropped = true;
        return 0;
    }
    if (is_word_char(c)) {
        if (s->length == KEL_WORD_LENGTH) return -1;
        s->words[s->count][s->length++] = static_cast<char>(c);
    } else if (s->length > 0) {
        finish_word(s);
    }
    return 0;
}
