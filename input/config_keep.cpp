// A save that keeps the lines of other buttons: what a game's later version,
// another program or the player wrote for names that the caller does not
// list stays in the file, byte for byte, after the canonical text.
#include "kelmor.h"
#include "config_text.h"
#include "config_words.h"
#include "messages.h"
#include "replace_file.h"
#include "name_index.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Whether word is in the list: looked up as the load looks it up, so that a
// long list costs each line the same.
bool listed(const kel_name_index &names, const std::string &word) {
    return names.find(word.c_str(), word.size()) >= 0;
}

// The first word of a line by the reader's rules (separators before it, a
// "#" ends the line); empty when the line holds none.
std::string first_word(const std::string &text, size_t start, size_t end) {
    size_t i = start;
    while (i < end && text[i] != '#' && !kel_is_word_char(static_cast<unsigned char>(text[i]))) ++i;
    size_t j = i;
    while (j < end && kel_is_word_char(static_cast<unsigned char>(text[j]))) ++j;
    return text.substr(i, j - i);
}

// Appends every line of old whose first word is in neither list and is no
// threshold key, and every comment line (a "#" and no word before it): what
// a player wrote beside the bindings is theirs.  Comment lines before the
// first line that the save rewrites (a listed name or a threshold key), a
// block that heads the file, go to head, to stay above the written text;
// every other kept line goes to tail.  Lines with neither (blank ones) are
// not kept.  The count of lines kept.  Throws std::bad_alloc.
int32_t keep_other_lines(const std::string &old, const char *const *button_names,
                         const char *const *group_names, std::string *head, std::string *tail) {
    const kel_name_index buttons(button_names), groups(group_names);
    int32_t kept = 0;
    bool before_rewritten = true;
    for (size_t start = 0; start < old.size();) {
        size_t end = old.find('\n', start);
        const bool unended = end == std::string::npos;
        if (unended) end = old.size();
        const std::string word = first_word(old, start, end);
        const bool comment = word.empty() && old.find('#', start) < end;
        const bool rewritten = !word.empty() && (kel_is_threshold_key(word.c_str()) ||
                                                 listed(buttons, word) || listed(groups, word));
        if (rewritten) before_rewritten = false;
        if (comment || (!word.empty() && !rewritten)) {
            std::string *out = comment && before_rewritten ? head : tail;
            out->append(old, start, end - start).append("\n");
            ++kept;
        }
        start = unended ? end : end + 1;
    }
    return kept;
}

}  // namespace

// Read, merged and written in one go, under the save's lock: the file is
// replaced by the whole new text as kel_save_config replaces it, or not at
// all, and no other save of it runs in between.
extern "C" int32_t kel_save_config_keeping(const char *path, const char *const *button_names,
                                           const char *const *group_names, int32_t *kept) {
    if (kept != nullptr) *kept = 0;
    if (path == nullptr) return -1;
    try {
        int32_t count = 0;
        // Under the save's lock: the comment block that heads the old file,
        // then the written lines, then every other kept line.
        const auto merge = [&](const std::string *old, std::string *text) {
            std::string written;
            kel_render_config(&written, button_names, group_names);
            count = old != nullptr
                        ? keep_other_lines(*old, button_names, group_names, text, &written)
                        : 0;
            text->append(written);
        };
        if (kel_replace_file_from_old(path, merge) != 0) return -1;
        if (kept != nullptr) *kept = count;
        return 0;
    } catch (const std::bad_alloc &) {
        kel_message("Kelmor: out of memory\n");
        return -1;
    }
}
