// Bounded edit distances: only the band of cells within two of the diagonal
// is filled, and a row whose every cell exceeds two ends the search, since
// no later cell can come back under it.
#include "nearest_name.h"

#include <algorithm>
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
size_t bounded_distance(const std::string &a, const std::string &b) {
    const size_t n = a.size(), m = b.size();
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

// The plain distance, for the few names already within kMaxEdits folded.
size_t edit_distance(const std::string &a, const std::string &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

NameFinder::NameFinder(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string &name : names_) folded_.push_back(folded(name));
}

const std::string &NameFinder::nearest(const std::string &word) {
    const auto cached = cache_.find(word);
    if (cached != cache_.end()) return cached->second;
    const std::string folded_word = folded(word);
    const std::string *best = nullptr;
    bool tied = false;
    std::pair<size_t, size_t> best_distance;
    for (size_t k = 0; k < names_.size(); ++k) {
        const size_t distance_folded = bounded_distance(folded_word, folded_[k]);
        if (distance_folded > kMaxEdits || distance_folded * 2 >= word.size()) continue;
        const std::pair<size_t, size_t> distance(distance_folded, edit_distance(word, names_[k]));
        if (best == nullptr || distance < best_distance) {
            best = &names_[k];
            best_distance = distance;
            tied = false;
        } else if (distance == best_distance && names_[k] != *best) {
            tied = true;
        }
    }
    return cache_[word] = best != nullptr && !tied ? *best : std::string();
}

std::string nearest_name(const std::string &word, const std::vector<std::string> &names) {
    return NameFinder(names).nearest(word);
}
