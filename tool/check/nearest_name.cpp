// Bounded edit distances, no answer kept: first the names one edit away,
// then, only when there are none, those two edits away.  Only names of a
// length within that many edits of the word's are looked at, and of those
// only the ones whose set of characters differs from the word's in at most
// twice as many (one edit adds one character and takes away one at most).
// The common beginning and end of word and name are passed over; what lies
// between them is at most a character each for a name one edit away, else
// it is compared bit-parallel: the name's part as 64 bits, one step of a few
// word operations for each character of the word's part.
// Only a word with other characters than a configuration word's, or a name
// of more than 64, fills the band of a table within two of the diagonal.
#include "nearest_name.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace {

const size_t kMaxEdits = 2;

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(const std::string &text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), fold);
    return out;
}

// Levenshtein distance of a and b when at most kMaxEdits, else kMaxEdits + 1.
// A common beginning and end change no distance, so only what lies between
// them is compared: input names share long beginnings ("KELK_WORLD_").
size_t bounded_distance(const std::string &whole_a, const std::string &whole_b) {
    const char *a = whole_a.data(), *b = whole_b.data();
    size_t n = whole_a.size(), m = whole_b.size();
    while (n > 0 && m > 0 && *a == *b) {
        ++a;
        ++b;
        --n;
        --m;
    }
    while (n > 0 && m > 0 && a[n - 1] == b[m - 1]) {
        --n;
        --m;
    }
    if ((n > m ? n - m : m - n) > kMaxEdits) return kMaxEdits + 1;
    const size_t far = kMaxEdits + 1;
    // row[j] for j in 0 .. m; cells outside the band stay "far".
    size_t row[2][256 + 2 * kMaxEdits + 2];
    if (m + 1 > sizeof row[0] / sizeof row[0][0]) return far;
    size_t *previous = row[0], *current = row[1];
    for (size_t j = 0; j <= m; ++j) previous[j] = j <= kMaxEdits ? j : far;
    for (size_t i = 1; i <= n; ++i) {
        const size_t from = i > kMaxEdits ? i - kMaxEdits : 1;
        const size_t to = std::min(m, i + kMaxEdits);
        current[from - 1] = from == 1 && i <= kMaxEdits ? i : far;
        size_t best = current[from - 1];
        for (size_t j = from; j <= to; ++j) {
            size_t cell = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cell = std::min({cell, previous[j] + 1, current[j - 1] + 1});
            current[j] = std::min(cell, far);
            best = std::min(best, current[j]);
        }
        if (to < m) current[to + 1] = far;
        if (best > kMaxEdits) return far;
        std::swap(previous, current);
    }
    return std::min(previous[m], far);
}

// The plain distance, for the few names already within kMaxEdits folded:
// between the common beginning and end only, in one row.
size_t edit_distance(const std::string &whole_a, const std::string &whole_b) {
    const char *a = whole_a.data(), *b = whole_b.data();
    size_t n = whole_a.size(), m = whole_b.size();
    while (n > 0 && m > 0 && *a == *b) ++a, ++b, --n, --m;
    while (n > 0 && m > 0 && a[n - 1] == b[m - 1]) --n, --m;
    if (n == 0 || m == 0) return n + m;
    size_t small[257];
    std::vector<size_t> large;
    size_t *row = small;
    if (m + 1 > sizeof small / sizeof small[0]) {
        large.resize(m + 1);
        row = large.data();
    }
    for (size_t j = 0; j <= m; ++j) row[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= m; ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[m];
}

// A bit for each character of a folded text, 64 classes.
uint64_t letters_of(const std::string &text) {
    uint64_t bits = 0;
    for (const char c : text) bits |= uint64_t{1} << (static_cast<unsigned char>(c) % 64);
    return bits;
}

// Whether bits has more than count bits set (count 0, 2 or 4): what is left
// after the lowest set bit is taken away count times.  Portable, and a few
// instructions with no branch on the bits, where a build without a popcount
// instruction would call a library routine for a whole count.
bool more_bits_than(uint64_t bits, size_t count) {
    if (count >= 2) {
        bits &= bits - 1;
        bits &= bits - 1;
    }
    if (count >= 4) {
        bits &= bits - 1;
        bits &= bits - 1;
    }
    return bits != 0;
}

// The characters of a configuration word once folded (0-9, _, a-z) as
// 0 .. 36; -1 for any other byte.
const size_t kClasses = 37;
std::array<int8_t, 256> word_classes() {
    std::array<int8_t, 256> classes{};
    classes.fill(-1);
    for (int c = '0'; c <= '9'; ++c) classes[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
    classes['_'] = 10;
    for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<size_t>(c)] = static_cast<int8_t>(11 + c - 'a');
    return classes;
}
const std::array<int8_t, 256> kClassOf = word_classes();

// Levenshtein distance between the name's characters from .. from + length
// (at most 64, their positions given for each class) and the n characters
// of text, all of them a configuration word's: one column of the table a
// step, its vertical differences kept as bits (+1 in up, -1 in down), and
// the last row's value followed through the steps.
size_t parallel_distance(const uint64_t *positions, size_t from, size_t length, const char *text, size_t n) {
    if (length == 0) return n;
    const uint64_t high = uint64_t{1} << (length - 1);
    uint64_t up = ~uint64_t{0}, down = 0;
    size_t distance = length;
    for (size_t j = 0; j < n; ++j) {
        const uint64_t equal = positions[kClassOf[static_cast<unsigned char>(text[j])]] >> from;
        const uint64_t x_up = equal | down;
        const uint64_t x_across = (((equal & up) + up) ^ up) | equal;
        uint64_t across_up = down | ~(x_across | up);
        uint64_t across_down = up & x_across;
        if (across_up & high) ++distance;
        else if (across_down & high) --distance;
        across_up = (across_up << 1) | 1;  // the first row counts up by one a column
        across_down <<= 1;
        up = across_down | ~(x_up | across_up);
        down = across_up & x_up;
    }
    return distance;
}

}  // namespace

NameFinder::NameFinder(std::vector<std::string> names) : names_(std::move(names)) {
    positions_.assign(names_.size() * kClasses, 0);
    for (size_t k = 0; k < names_.size(); ++k) {
        folded_.push_back(folded(names_[k]));
        const std::string &name = folded_.back();
        if (name.size() <= 64)
            for (size_t i = 0; i < name.size(); ++i) {
                const int8_t c = kClassOf[static_cast<unsigned char>(name[i])];
                if (c >= 0) positions_[k * kClasses + static_cast<size_t>(c)] |= uint64_t{1} << i;
            }
        const size_t length = names_[k].size();
        if (by_length_.size() <= length) by_length_.resize(length + 1);
        by_length_[length].push_back({letters_of(name), k});
    }
}

// The names within limit of the folded word, at the least distance found,
// into nearest_.
void NameFinder::gather(size_t limit, bool plain, uint64_t letters) {
    const size_t n = folded_word_.size();
    size_t least = limit + 1;
    for (const int offset : {0, -1, 1, -2, 2}) {
        const size_t apart = static_cast<size_t>(offset < 0 ? -offset : offset);
        if (apart > limit || (offset < 0 && n < apart) || n + static_cast<size_t>(offset) >= by_length_.size())
            continue;
        for (const Candidate &candidate : by_length_[n + static_cast<size_t>(offset)]) {
            if (more_bits_than(candidate.letters ^ letters, 2 * limit)) continue;
            const size_t k = candidate.index;
            const std::string &name = folded_[k];
            // The parts between the common beginning and end.
            size_t begin = 0, a = n, b = name.size();
            while (begin < a && begin < b && folded_word_[begin] == name[begin]) ++begin;
            while (a > begin && b > begin && folded_word_[a - 1] == name[b - 1]) --a, --b;
            a -= begin;
            b -= begin;
            if ((a > b ? a - b : b - a) > limit) continue;
            size_t distance = std::max(a, b);
            if (distance > 1 && limit > 1) {
                distance = plain && name.size() <= 64
                               ? parallel_distance(&positions_[k * kClasses], begin, b, folded_word_.data() + begin, a)
                               : bounded_distance(folded_word_, name);
            }
            if (distance > limit) continue;
            if (distance < least) {
                nearest_.clear();
                least = limit = distance;
            }
            nearest_.push_back(k);
        }
    }
}

const std::string &NameFinder::nearest(const std::string &word) {
    static const std::string none;
    const size_t n = word.size();
    if (n == 0) return none;
    // Folded, its characters (as letters_of), and whether all of them are a
    // configuration word's, in one pass.
    folded_word_.resize(n);
    uint64_t letters = 0;
    int8_t classes = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(fold(word[i]));
        folded_word_[i] = static_cast<char>(c);
        letters |= uint64_t{1} << (c % 64);
        classes = static_cast<int8_t>(classes | kClassOf[c]);
    }
    const bool plain = classes >= 0;
    // Two edits at most, and fewer than half the word.  The names one edit
    // away are found first: their parts between the common beginning and
    // end are a character at most, so no table is needed, and only when
    // there are none are the names two edits away looked for.
    const size_t most = std::min(kMaxEdits, (n - 1) / 2);
    nearest_.clear();
    gather(std::min<size_t>(most, 1), plain, letters);
    if (nearest_.empty() && most > 1) gather(most, plain, letters);
    // Equally near folded, the distance with case decides.
    const std::string *best = nullptr;
    bool tied = false;
    size_t best_distance = 0;
    for (const size_t k : nearest_) {
        if (best != nullptr && names_[k] == *best) continue;
        const size_t distance = nearest_.size() == 1 ? 0 : edit_distance(word, names_[k]);
        if (best == nullptr || distance < best_distance) {
            best = &names_[k];
            best_distance = distance;
            tied = false;
        } else if (distance == best_distance) {
            tied = true;
        }
    }
    return best != nullptr && !tied ? *best : none;
}

std::string nearest_name(const std::string &word, const std::vector<std::string> &names) {
    return NameFinder(names).nearest(word);
}
