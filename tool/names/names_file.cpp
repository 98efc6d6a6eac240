// The line forms of a names file.  A line is words set apart by blanks,
// commas, ":" or "=", and "#" begins a comment, as in the first names files
// (which held only "buttons" and "groups" lines); a text that a player reads
// (a title or a label) is one word, or any UTF-8 in double quotes, where \"
// stands for " and \\ for \.
#include "names_file.h"

#include "kel_programs.h"

#include <cstdint>

namespace {

// Spliced into the messages of both take_names_line and take_names_file, so a keyword added to the
// chain in take_names_line must be added here too.
const char kKeywords[] = "buttons, groups, title, title_ja, label, label_ja or context";

struct Token {
    std::string text;
    // Kept because the text is stored without its quotes: title "buttons" and a bare buttons look
    // alike in text, and names and keywords must be bare.
    bool quoted;
};

bool is_separator(char c) {
    // A run of separators counts as one, so "A,,B" gives two words, and no empty word can arise.
    // '\r' is among them so that lines ending in CR LF read the same.
    return c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ':' || c == '=';
}

// The line's words and quoted texts up to a "#" outside quotes: "" or why
// the line cannot be split.
std::string split_line(const std::string &line, std::vector<Token> *tokens) {
    size_t i = 0;
    for (;;) {
        while (i < line.size() && is_separator(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return "";
        Token token{"", line[i] == '"'};
        if (!token.quoted) {
            // A "#" ends a word even with no blank before it: "A#B" gives A, and the rest is a
            // comment.
            for (; i < line.size() && !is_separator(line[i]) && line[i] != '#'; ++i) {
                if (line[i] == '"')
                    return "a quote stands inside a word (a quoted text begins at a word's start)";
                token.text += line[i];
            }
        } else {
            for (++i;; ++i) {
                // Tested before line[i] is read, on each turn, so a line that ends inside the
                // quotes is a fault and not a read past its end.
                if (i == line.size()) return "a quoted text is not closed on its line";
                if (line[i] == '"') break;
                if (line[i] == '\\') {
                    if (i + 1 == line.size() || (line[i + 1] != '"' && line[i + 1] != '\\'))
                        return "a \\ in quotes stands before \" or \\ only";
                    // Steps onto the escaped character so that the test for a closing quote never
                    // sees it: "a\"b" gives a"b.
                    ++i;
                }
                token.text += line[i];
            }
            ++i;
            if (i < line.size() && !is_separator(line[i]) && line[i] != '#')
                return "a closing quote is followed by more of the word";
        }
        // An empty pair of quotes still gives a token, with empty text; check_text refuses it
        // later.
        tokens->push_back(token);
    }
}

// Whether text is well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing above U+10FFFF.
bool is_utf8(const std::string &text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int more = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Lead bytes C0 and C1 are left out of this range because they could only begin
            // overlong forms, which is why the range test after the loop has no case for more ==
            // 1.
            more = 1, code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, code = c & 0x07u;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + more and must lie inside the text before the
        // loop reads it.
        if (i + static_cast<size_t>(more) >= text.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Catches what the lead byte alone lets through: E0 80 80 would give 0, an overlong form,
        // and F4 90 80 80 would give 0x110000.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

// "" when the tokens after the first `names` ones are the one text of a
// title or label line, else why not.
std::string check_text(const std::vector<Token> &tokens, size_t names, const std::string &keyword) {
    // Token 0 is the keyword and `names` names follow it (0 for a title, 1 for a label), so the
    // text is token names + 1. The caller ensures that those first names + 1 tokens exist.
    if (tokens.size() == names + 1) return "after " + keyword + " comes its text";
    if (tokens.size() > names + 2) {
        // Chooses the more helpful message: title "My" Game has a quoted text with something
        // beside it, while title My Game only lacks its quotes.
        for (size_t k = names + 1; k < tokens.size(); ++k)
            if (tokens[k].quoted) return "only a comment may follow the text of " + keyword;
        return "a text of more than one word is written in quotes: " + keyword +
               (names ? " NAME" : "") + " \"...\"";
    }
    const std::string &text = tokens.back().text;
    if (text.empty()) return "an empty text";
    if (!is_utf8(text)) return "the text is not UTF-8";
    // The cast matters where char is signed: the bytes of a non-ASCII character would be negative
    // there and pass for control characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "the text holds a control character";
    return "";
}

// "" when every token from `from` on is an unquoted word.
std::string check_names(const std::vector<Token> &tokens, size_t from) {
    for (size_t k = from; k < tokens.size(); ++k)
        if (tokens[k].quoted) return "a name is not quoted: \"" + tokens[k].text + "\"";
    return "";
}

// Appends, so several lines of one keyword add up to one list, and names and wheres grow in step,
// entry k of one belonging to entry k of the other. A keyword alone is no fault and adds nothing.
// Repeated names are not looked for here.
std::string line_list(const std::vector<Token> &tokens, const std::string &where,
                      std::vector<std::string> *names, std::vector<std::string> *wheres) {
    std::string fault = check_names(tokens, 1);
    if (!fault.empty()) return fault;
    for (size_t k = 1; k < tokens.size(); ++k) {
        names->push_back(tokens[k].text);
        wheres->push_back(where);
    }
    return "";
}

std::string line_title(const std::vector<Token> &tokens, int language, int number,
                       NamesFile *file) {
    const std::string fault = check_text(tokens, 0, tokens[0].text);
    if (!fault.empty()) return fault;
    // Line numbers begin at 1, so 0 can stand for "no title yet".
    if (file->title_line[language] != 0)
        return "a second " + tokens[0].text + " line (the first is line " +
               std::to_string(file->title_line[language]) + ")";
    file->title[language] = tokens[1].text;
    file->title_line[language] = number;
    return "";
}

std::string line_label(const std::vector<Token> &tokens, int language, int number,
                       const std::string &where, NamesFile *file) {
    if (tokens.size() < 2) return "after " + tokens[0].text + " come a name and its text";
    if (tokens[1].quoted) return "a name is not quoted: \"" + tokens[1].text + "\"";
    const std::string fault = check_text(tokens, 1, tokens[0].text);
    if (!fault.empty()) return fault;
    // emplace leaves an existing entry as it is, so on a repeat first.first still points to the
    // earlier line, which the message gives. English and Japanese have separate maps, so one name
    // may have a label in each.
    const auto first = file->label_line[language].emplace(tokens[1].text, number);
    if (!first.second)
        return tokens[1].text + " has a" + (language ? " Japanese" : "n English") +
               " label already (line " + std::to_string(first.first->second) + ")";
    file->labels[language].push_back({tokens[1].text, tokens[2].text, where});
    file->has_labels[language] = true;
    return "";
}

// A context may be spread over several lines, its members adding up. A name with no members is
// accepted and still sets has_contexts, so such a file replaces the contexts held before with
// none. Members ahead of a repeated one on the same line are already stored when the fault is
// returned.
std::string line_context(const std::vector<Token> &tokens, int number, const std::string &where,
                         NamesFile *file) {
    std::string fault = check_names(tokens, 1);
    if (!fault.empty()) return fault;
    if (tokens.size() < 2) return "after context comes the context's name";
    const std::string &context = tokens[1].text;
    for (const char c : context)
        if (!kel_is_word_char(static_cast<unsigned char>(c)))
            return "\"" + context + "\" is not a context name (only letters, digits and _)";
    for (size_t k = 2; k < tokens.size(); ++k) {
        // The key is the pair, so one button may be in several contexts but only once in each.
        const auto first =
            file->member_line.emplace(std::make_pair(context, tokens[k].text), number);
        if (!first.second)
            return tokens[k].text + " is in context " + context + " already (line " +
                   std::to_string(first.first->second) + ")";
        file->contexts.push_back({context, tokens[k].text, where});
    }
    file->has_contexts = true;
    return "";
}

}  // namespace

std::string take_names_line(std::string line, int number, NamesFile *file) {
    // A byte order mark, as editors on Windows begin a UTF-8 file.
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::string where = file->path + ":" + std::to_string(number);
    std::vector<Token> tokens;
    std::string fault = split_line(line, &tokens);
    // A blank line or one with only a comment gives no tokens; it is no fault and leaves has_any
    // unset.
    if (fault.empty() && !tokens.empty()) {
        const Token &keyword = tokens[0];
        file->has_any = true;
        if (keyword.quoted) {
            fault = std::string("a line begins with ") + kKeywords + ", not a quoted text";
        } else if (keyword.text == "buttons") {
            fault = line_list(tokens, where, &file->buttons, &file->button_where);
            // Set even when the line has no names, so "buttons" alone makes take_names_file
            // replace the list with an empty one.
            file->has_buttons = true;
        } else if (keyword.text == "groups") {
            fault = line_list(tokens, where, &file->groups, &file->group_where);
            file->has_groups = true;
        } else if (keyword.text == "title" || keyword.text == "title_ja") {
            // The comparison serves as the language index: false is 0, English, and true is 1,
            // Japanese.
            fault = line_title(tokens, keyword.text == "title_ja", number, file);
        } else if (keyword.text == "label" || keyword.text == "label_ja") {
            fault = line_label(tokens, keyword.text == "label_ja", number, where, file);
        } else if (keyword.text == "context") {
            fault = line_context(tokens, number, where, file);
        } else {
            fault =
                std::string("a line begins with ") + kKeywords + ", not \"" + keyword.text + "\"";
        }
    }
    // The helpers return the bare reason; the place is put in front only here.
    return fault.empty() ? "" : where + ": " + fault;
}

std::string take_names_file(const NamesFile &file, NameLists *lists) {
    // Tested before anything is written, so lists is unchanged on this fault.
    if (!file.has_any) return file.path + ": no line names anything (" + kKeywords + ")";
    // A kind is replaced whole, never merged, and one the file lacks keeps what lists held. The
    // places go along with the names so that both still match by position.
    if (file.has_buttons) {
        lists->buttons = file.buttons;
        lists->button_where = file.button_where;
        lists->buttons_given = true;
    }
    if (file.has_groups) {
        lists->groups = file.groups;
        lists->group_where = file.group_where;
        lists->groups_given = true;
    }
    for (int language = 0; language < 2; ++language) {
        if (file.title_line[language] != 0) lists->title[language] = file.title[language];
        // Each language is replaced on its own: a file with only label_ja lines leaves the English
        // labels as they were.
        if (file.has_labels[language]) lists->labels[language] = file.labels[language];
    }
    if (file.has_contexts) lists->contexts = file.contexts;
    return "";
}
