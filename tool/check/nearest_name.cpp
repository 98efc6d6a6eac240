// Bounded edit distances: only names of a length within two of the word's
// are looked at, and of those only the ones whose set of characters differs
// from the word's in at most four (one edit adds one character and takes
// away one at most); then only the band of cells within two of the
// diagonal is filled, and a row whose every cell exceeds two ends the
// search, since no later cell can come back under it.
#include "nearest_name.h"

#include <algorithm>
#include <bitset>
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

int bit_count(uint64_t bits) { return static_cast<int>(std::bitset<64>(bits).count()); }

}  // namespace

NameFinder::NameFinder(std::vector<std::string> names) : names_(std::move(names)) {
    for (size_t k = 0; k < names_.size(); ++k) {
        folded_.push_back(folded(names_[k]));
        const size_t length = names_[k].size();
        if (by_length_.size() <= length) by_length_.resize(length + 1);
        by_length_[length].push_back({letters_of(folded_[k]), k});
    }
}

const std::string &NameFinder::nearest(const std::string &word) {
    const auto cached = cache_.find(word);
    if (cached != cache_.end()) return cached->second;
    const std::string folded_word = folded(word);
    const uint64_t letters = letters_of(folded_word);
    // The names at the least folded distance; only they need the distance
    // with case, which decides between them.
    size_t least = kMaxEdits + 1;
    bool compared = false;
    std::vector<size_t> nearest;
    const size_t shortest = word.size() > kMaxEdits ? word.size() - kMaxEdits : 0;
    for (size_t length = shortest; length <= word.size() + kMaxEdits && length < by_length_.size(); ++length) {
        for (const Candidate &candidate : by_length_[length]) {
            if (bit_count(candidate.letters ^ letters) > 2 * static_cast<int>(kMaxEdits)) continue;
            compared = true;
            const size_t distance = bounded_distance(folded_word, folded_[candidate.index]);
            if (distance > kMaxEdits || distance > least || distance * 2 >= word.size()) continue;
            if (distance < least) nearest.clear();
            least = distance;
            nearest.push_back(candidate.index);
        }
    }
    const std::string *best = nullptr;
    bool tied = false;
    size_t best_distance = 0;
    for (const size_t k : nearest) {
        const size_t distance = edit_distance(word, names_[k]);
        if (best == nullptr || distance < best_distance) {
            best = &names_[k];
            best_distance = distance;
            tied = false;
        } else if (distance == best_distance && names_[k] != *best) {
            tied = true;
        }
    }
    // What no distance was computed for costs less to find again than to keep.
    static const std::string none;
    if (!compared) return none;
    return cache_[word] = best != nullptr && !tied ? *best : std::string();
}

std::string nearest_name(const std::string &word, const std::vector<std::string> &names) {
    return NameFinder(names).nearest(word);
}
