// Bounded edit distances, no answer kept: first the names one edit away,
// then, only when there are none, those two edits away.  Where many names
// have a length near the word's, the names one edit away come from an index
// of deletions: a name one edit away is the word, or the word with a
// character taken out, or has the word or one of the word's deletions among
// its own deletions, so that a word of n characters costs n + 1 look-ups
// and a comparison of each name found, however many names there are.
// Otherwise, and for two edits, only names of a length within that many
// edits of the word's are looked at, and of those only the ones whose set of
// characters differs from the word's in at most twice as many (one edit
// adds one character and takes away one at most).  The common beginning and
// end of word and name are passed over; what lies between them is at most a
// character each for a name one edit away, else it is compared
// bit-parallel: the name's part as 64 bits, one step of a few word
// operations for each character of the word's part.
// Only a word with other characters than a configuration word's, or a name
// of more than 64, fills the band of a table within two of the diagonal.
#include "nearest_name.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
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
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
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
    for (int c = 'a'; c <= 'z'; ++c)
        classes[static_cast<size_t>(c)] = static_cast<int8_t>(11 + c - 'a');
    return classes;
}
const std::array<int8_t, 256> kClassOf = word_classes();

// Levenshtein distance between the name's characters from .. from + length
// (at most 64, their positions given for each class) and the n characters
// of text, all of them a configuration word's: one column of the table a
// step, its vertical differences kept as bits (+1 in up, -1 in down), and
// the last row's value followed through the steps.
size_t parallel_distance(const uint64_t *positions, size_t from, size_t length, const char *text,
                         size_t n) {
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
        if (across_up & high)
            ++distance;
        else if (across_down & high)
            --distance;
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

// The distance of a word and a name (folded, with folding) when at most 1,
// else 2: the first place where they differ, and after it, the rest the
// same with that one character changed, or taken out of the longer.
template <bool folding>
size_t within_one(const char *word, size_t n, const char *name, size_t m) {
    const auto as = [](char c) { return folding ? fold(c) : c; };
    if ((n > m ? n - m : m - n) > 1) return 2;
    const size_t shorter = std::min(n, m);
    size_t same = 0;
    while (same < shorter && as(word[same]) == name[same]) ++same;
    if (same == shorter) return n == m ? 0 : 1;
    size_t i = same + (n >= m ? 1 : 0), j = same + (m >= n ? 1 : 0);
    for (; i < n; ++i, ++j)
        if (as(word[i]) != name[j]) return 2;
    return 1;
}

// The index's keys: each byte of a text has a random 64-bit pattern,
// turned left by its position; a text's key is all of them combined by
// exclusive or, with a pattern for its length.  The text with character i
// taken out has what comes before i as it was and what comes after i turned
// right by one, so that all the deletions of a text cost a few operations
// each, no multiplication.  Equal keys of different texts cost only a look.
uint64_t turned_left(uint64_t bits, size_t by) {
    return (bits << (by & 63)) | (bits >> ((64 - by) & 63));
}

struct Patterns {
    uint64_t byte[256], length[64];
};
Patterns make_patterns() {
    Patterns patterns{};
    uint64_t state = 0x243f6a8885a308d3ull;  // splitmix64
    const auto next = [&state] {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    };
    for (uint64_t &pattern : patterns.byte) pattern = next();
    // A letter's pattern is its lower case's, so that a word is keyed as
    // it comes, folded as the names were.
    for (int c = 'A'; c <= 'Z'; ++c) patterns.byte[c] = patterns.byte[c - 'A' + 'a'];
    for (uint64_t &pattern : patterns.length) pattern = next();
    return patterns;
}
const Patterns kPatterns = make_patterns();

// Into keys: the key of text folded, then of each of its deletions (one
// for a run of equal characters, which all give the same text); their
// count.  keys has room for n + 1.
size_t keys_of(const char *text, size_t n, uint64_t *keys) {
    // keys[i + 1] first holds character i's pattern, turned.
    uint64_t all = 0;
    for (size_t i = 0; i < n; ++i) {
        keys[i + 1] = turned_left(kPatterns.byte[static_cast<unsigned char>(text[i])], i);
        all ^= keys[i + 1];
    }
    keys[0] = all ^ kPatterns.length[n % 64];
    const uint64_t shorter = kPatterns.length[(n + 63) % 64];
    uint64_t before = 0, after = all;
    size_t count = 1;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t own = keys[i + 1];
        after ^= own;
        keys[count] = before ^ turned_left(after, 63) ^ shorter;
        count += i == 0 || fold(text[i]) != fold(text[i - 1]);
        before ^= own;
    }
    return count;
}

// Names of a length within one of a word's walked, per key of the word
// looked up in the index instead, above which the index is used.
const size_t kWalkPerLookUp = 2;
const uint32_t kNoName = UINT32_MAX, kMany = uint32_t{1} << 31;

// The most keys indexed: a longer list (of tens of thousands of names) is
// walked, so that the index stays within a few megabytes.
const size_t kMostKeys = size_t{1} << 17;

// What the index keeps of a key: 32 bits, all that its places compare.
uint32_t short_key(uint64_t key) { return static_cast<uint32_t>(key ^ (key >> 32)); }

// Where a key's bit is in NameFinder::key_bits_ (of size bits, a power of
// two): other bits of it than its place's in the entries.
size_t key_bit(uint32_t key, size_t bits) {
    return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> 32) & (bits - 1);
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
    near_count_.assign(by_length_.size() + 2, 0);
    for (size_t n = 0; n < near_count_.size(); ++n)
        for (size_t length = n > 0 ? n - 1 : 0; length <= n + 1 && length < by_length_.size();
             ++length)
            near_count_[n] += by_length_[length].size();
    // The deletion index, in twice as many places as keys at least.
    size_t total = 0;
    for (const std::string &name : folded_) total += name.size() + 1;
    if (total > kMostKeys) return;
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    keys.reserve(total);
    for (size_t k = 0; k < folded_.size(); ++k) {
        const std::string &name = folded_[k];
        keys_.resize(name.size() + 1);
        const size_t count = keys_of(name.data(), name.size(), keys_.data());
        for (size_t i = 0; i < count; ++i)
            keys.push_back({short_key(keys_[i]), static_cast<uint32_t>(k)});
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    size_t distinct = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        distinct += i == 0 || keys[i].first != keys[i - 1].first;
    size_t places = 16, bits = 64;
    while (places < 2 * distinct) places *= 2;
    while (bits < 16 * distinct) bits *= 2;
    entries_.assign(places, Entry{0, kNoName});
    key_bits_.assign(bits / 64, 0);
    for (size_t i = 0; i < keys.size();) {
        const uint32_t key = keys[i].first;
        size_t count = 1;
        while (i + count < keys.size() && keys[i + count].first == key) ++count;
        size_t place = key & (places - 1);
        while (entries_[place].name != kNoName) place = (place + 1) & (places - 1);
        uint32_t name = keys[i].second;
        if (count > 1) {
            name = kMany | static_cast<uint32_t>(postings_.size());
            for (size_t j = i; j < i + count; ++j) postings_.push_back(keys[j].second);
            postings_.push_back(kNoName);
        }
        entries_[place] = {key, name};
        const size_t bit = key_bit(key, bits);
        key_bits_[bit / 64] |= uint64_t{1} << (bit % 64);
        i += count;
    }
}

// The names within limit of the folded word, at the least distance found,
// into nearest_: every name of a length within limit of the word's.
void NameFinder::gather(size_t limit, bool plain, uint64_t letters) {
    const size_t n = folded_word_.size();
    size_t least = limit + 1;
    for (const int offset : {0, -1, 1, -2, 2}) {
        const size_t apart = static_cast<size_t>(offset < 0 ? -offset : offset);
        if (apart > limit || (offset < 0 && n < apart) ||
            n + static_cast<size_t>(offset) >= by_length_.size())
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
// deletion).  A name found through more than one key is taken as often,
// which changes no answer (the one name at the least distance, or none).
void NameFinder::gather_indexed(const char *word, size_t n, size_t limit) {
    size_t least = limit + 1;
    keys_.resize(n + 1);
    uint64_t *const keys = keys_.data();
    const size_t all = keys_of(word, n, keys);
    const size_t count = limit == 0 ? 1 : all;
    // The keys that some name may have, without a branch on each.
    const size_t bits = key_bits_.size() * 64;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t key = short_key(keys[i]);
        const size_t bit = key_bit(key, bits);
        keys[kept] = key;
        kept += (key_bits_[bit / 64] >> (bit % 64)) & 1;
    }
    const auto consider = [&](uint32_t k) {
        const std::string &name = folded_[k];
        take(k, within_one<true>(word, n, name.data(), name.size()), &limit, &least);
    };
    const size_t mask = entries_.size() - 1;
    for (size_t i = 0; i < kept; ++i) {
        const uint32_t key = static_cast<uint32_t>(keys[i]);
        size_t place = key & mask;
        while (entries_[place].name != kNoName && entries_[place].key != key)
            place = (place + 1) & mask;
        const uint32_t name = entries_[place].name;
        if (name == kNoName) continue;
        if ((name & kMany) == 0) {
            consider(name);
            continue;
        }
        for (const uint32_t *k = &postings_[name & ~kMany]; *k != kNoName; ++k) consider(*k);
    }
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
    return !entries_.empty() && n < near_count_.size() && near_count_[n] > kWalkPerLookUp * (n + 1);
}

const std::string &NameFinder::nearest(const char *word, size_t n) {
    static const std::string none;
    if (n == 0) return none;
    // Two edits at most, and fewer than half the word.  Where many names
    // have a length near the word's, the names one edit away are found
    // first, through the index, and only when there are none are the names
    // two edits away looked for, by a walk.  Only the walk needs the word
    // folded, its characters (as letters_of), and whether all of them are
    // a configuration word's.
    const size_t most = std::min(kMaxEdits, (n - 1) / 2);
    const size_t near = std::min<size_t>(most, 1);
    nearest_.clear();
    const bool indexed = index_pays(n);
    if (indexed) gather_indexed(word, n, near);
    if (!indexed || (nearest_.empty() && most > 1)) {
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
        // Walked at once within most: the names one edit away, of lengths
        // looked at first, leave the limit at one.
        gather(most, plain, letters);
    }
    // Equally near folded, the distance with case decides: no less than the
    // folded one (least), so that two names at least with case are a tie
    // that nothing can break.
    const std::string *best = nullptr;
    bool tied = false;
    size_t best_distance = 0;
    const size_t least =
        nearest_.size() > 1
            ? within_one<true>(word, n, folded_[nearest_[0]].data(), folded_[nearest_[0]].size())
            : 0;
    for (const size_t k : nearest_) {
        if (best != nullptr && names_[k] == *best) continue;
        if (tied && best_distance == least) break;
        size_t distance = 0;
        if (nearest_.size() > 1) {
            const std::string &name = names_[k];
            distance = least <= 1 ? within_one<false>(word, n, name.data(), name.size()) : 2;
            if (distance > 1) distance = edit_distance(word, n, name);
        }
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
