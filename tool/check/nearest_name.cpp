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
size_t edit_distance(const char *a, size_t n, const std::string &whole_b) {
    const char *b = whole_b.data();
    size_t m = whole_b.size();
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

// What lies between the common beginning and end of the folded word and a
// name: the length of the beginning, and of each one's part after it.
struct Parts {
    size_t begin, word, name;
};
Parts parts_between(const std::string &word, const std::string &name) {
    size_t begin = 0, a = word.size(), b = name.size();
    while (begin < a && begin < b && word[begin] == name[begin]) ++begin;
    while (a > begin && b > begin && word[a - 1] == name[b - 1]) --a, --b;
    return {begin, a - begin, b - begin};
}

// The index's keys: a polynomial hash of the text's bytes, mixed with its
// length.  The hash of the text with character i taken out is found from
// the hashes of what comes before i and after it, so that all the
// deletions of a text cost a step each.
const uint64_t kBase = 0x100000001b3ull;
const uint32_t kNoEntry = UINT32_MAX;
// Names of a length within one of a word's walked, per hash look-up that
// the index would need instead, above which the index is used.
const size_t kWalkPerLookUp = 2;

uint32_t key_of(uint64_t hash, size_t length) {
    hash += length * 0x9e3779b97f4a7c15ull;
    hash ^= hash >> 31;
    hash *= 0xbf58476d1ce4e5b9ull;
    hash ^= hash >> 29;
    return static_cast<uint32_t>(hash);
}

// The bit of a key in NameFinder::keys_: other bits of it than its place's.
uint32_t key_bit(uint32_t key, unsigned shift) { return (key * 0x9e3779b1u) >> shift; }

uint32_t whole_key(const char *text, size_t n) {
    uint64_t hash = 0;
    for (size_t i = 0; i < n; ++i) hash = hash * kBase + static_cast<unsigned char>(text[i]);
    return key_of(hash, n);
}

// Hands take the key of the text and of each of its deletions (one for a
// run of equal characters, which all give the same text); ahead and behind
// are room for the hashes.
template <typename Take>
void each_key(const char *text, size_t n, std::vector<uint64_t> *ahead, std::vector<uint64_t> *behind, Take take) {
    ahead->resize(n + 1);
    behind->resize(2 * (n + 1));
    uint64_t *before = ahead->data(), *after = behind->data(), *power = after + n + 1;
    before[0] = 0;
    for (size_t i = 0; i < n; ++i) before[i + 1] = before[i] * kBase + static_cast<unsigned char>(text[i]);
    // after[i]: the hash of text[i ..] as a part of the whole text;
    // power[i]: kBase to the n - 1 - i, the weight of character i.
    after[n] = 0;
    uint64_t weight = 1;
    for (size_t i = n; i-- > 0;) {
        power[i] = weight;
        after[i] = static_cast<unsigned char>(text[i]) * weight + after[i + 1];
        weight *= kBase;
    }
    take(key_of(before[n], n));
    for (size_t i = 0; i < n; ++i)
        if (i == 0 || text[i] != text[i - 1]) take(key_of(before[i] * power[i] + after[i + 1], n - 1));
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
    // The deletion index: each folded name under its own key and under
    // those of its deletions, in twice as many places as keys at least.
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    for (size_t k = 0; k < folded_.size(); ++k)
        each_key(folded_[k].data(), folded_[k].size(), &ahead_, &behind_,
                 [&](uint32_t key) { keys.push_back({key, static_cast<uint32_t>(k)}); });
    size_t places = 16;
    while (places < 2 * keys.size()) places *= 2;
    entries_.assign(places, Entry{0, kNoEntry});
    for (const auto &[key, k] : keys) {
        size_t place = key & (places - 1);
        while (entries_[place].index != kNoEntry) place = (place + 1) & (places - 1);
        entries_[place] = {key, k};
    }
    size_t bits = 64;
    key_shift_ = 26;
    while (bits < 16 * keys.size()) bits *= 2, --key_shift_;
    keys_.assign(bits / 64, 0);
    for (const auto &key_and_name : keys) {
        const uint32_t bit = key_bit(key_and_name.first, key_shift_);
        keys_[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    seen_.assign(names_.size(), 0);
}

// The names within limit of the folded word, at the least distance found,
// into nearest_: every name of a length within limit of the word's.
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
            const Parts parts = parts_between(folded_word_, name);
            const size_t a = parts.word, b = parts.name;
            if ((a > b ? a - b : b - a) > limit) continue;
            size_t distance = std::max(a, b);
            if (distance > 1 && limit > 1) {
                distance = plain && name.size() <= 64
                               ? parallel_distance(&positions_[k * kClasses], parts.begin, b,
                                                   folded_word_.data() + parts.begin, a)
                               : bounded_distance(folded_word_, name);
            }
            take(k, distance, &limit, &least);
        }
    }
}

// The same for limit 0 or 1, through the index: the names that are the word,
// the word with one character taken out, or the word with one put in (the
// word is one of their deletions), or one character changed (they share a
// deletion).  Each is looked at once, as in the walk.
void NameFinder::gather_indexed(size_t limit) {
    ++search_;
    if (search_ == 0) {  // after 2^32 searches: no name is marked as seen by this one
        std::fill(seen_.begin(), seen_.end(), 0);
        search_ = 1;
    }
    size_t least = limit + 1;
    const auto look_up = [&](uint32_t hash) {
        const uint32_t bit = key_bit(hash, key_shift_);
        if ((keys_[bit / 64] >> (bit % 64) & 1) == 0) return;
        const size_t mask = entries_.size() - 1;
        for (size_t place = hash & mask; entries_[place].index != kNoEntry; place = (place + 1) & mask) {
            if (entries_[place].hash != hash) continue;
            const uint32_t k = entries_[place].index;
            if (seen_[k] == search_) continue;
            seen_[k] = search_;
            const Parts parts = parts_between(folded_word_, folded_[k]);
            take(k, std::max(parts.word, parts.name), &limit, &least);
        }
    };
    if (limit == 0) {
        look_up(whole_key(folded_word_.data(), folded_word_.size()));
        return;
    }
    each_key(folded_word_.data(), folded_word_.size(), &ahead_, &behind_, look_up);
}

// Takes name k at distance (as far as it was worked out: more than limit
// when it is farther) into nearest_ when it is within limit and no farther
// than those found; a nearer one clears them and becomes the limit.
void NameFinder::take(size_t k, size_t distance, size_t *limit, size_t *least) {
    if (distance > *limit) return;
    if (distance < *least) {
        nearest_.clear();
        *least = *limit = distance;
    }
    nearest_.push_back(k);
}

// Walking the names of a length within one of the word's costs a few
// instructions a name; the index costs a hash look-up for each of the word's
// deletions.  The results are the same.
bool NameFinder::index_pays(size_t n) const {
    size_t walked = 0;
    for (size_t length = n > 0 ? n - 1 : 0; length <= n + 1 && length < by_length_.size(); ++length)
        walked += by_length_[length].size();
    return walked > kWalkPerLookUp * (n + 1);
}

const std::string &NameFinder::nearest(const char *word, size_t n) {
    static const std::string none;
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
    const size_t near = std::min<size_t>(most, 1);
    if (index_pays(n))
        gather_indexed(near);
    else
        gather(near, plain, letters);
    if (nearest_.empty() && most > 1) gather(most, plain, letters);
    // Equally near folded, the distance with case decides.
    const std::string *best = nullptr;
    bool tied = false;
    size_t best_distance = 0;
    for (const size_t k : nearest_) {
        if (best != nullptr && names_[k] == *best) continue;
        const size_t distance = nearest_.size() == 1 ? 0 : edit_distance(word, n, names_[k]);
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
