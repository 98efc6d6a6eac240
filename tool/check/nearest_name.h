// The "did you mean" search of the checker: the nearest known name to an
// unknown word, within two edits, found without filling whole edit-distance
// tables, so that a file full of unknown names checks about as fast as the
// library loads it.
#ifndef KELCONF_NEAREST_NAME_H
#define KELCONF_NEAREST_NAME_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The names one kind of word may take, searched many times; each search
// costs the same whether or not the word was seen before.
class NameFinder {
public:
    explicit NameFinder(std::vector<std::string> names);
    // The nearest name, or "" when none is close (see nearest_name).
    const std::string &nearest(const char *word, size_t length);
    const std::string &nearest(const std::string &word) {
        return nearest(word.data(), word.size());
    }

    // What the search keeps of each name, by length.
    struct Candidate {
        uint64_t letters;  // which characters the folded name holds, a bit each
        size_t index;
    };

private:
    void gather(size_t limit, bool plain, uint64_t letters);
    void gather_indexed(const char *word, size_t n, size_t limit);
    void take(size_t k, size_t distance, size_t *limit, size_t *least);
    bool index_pays(size_t n) const;

    // A place of the deletion index: a key (32 bits of it) and the one
    // name that has it, or kMany and where the names that have it begin in
    // postings_ (which ends them with kNoName); kNoName for an empty place.
    struct Entry {
        uint32_t key, name;
    };

    std::vector<std::string> names_, folded_;  // folded_: ASCII letters in lower case
    // For each folded name, for each character of a word (0-9, _, a-z): the
    // positions of the name that hold it, a bit each; all 0 for a name of
    // more than 64 characters, which is compared without them.
    std::vector<uint64_t> positions_;
    std::vector<std::vector<Candidate>> by_length_;
    // The deletion index: each folded name under the key of itself and
    // of each text it gives with one character taken out.
    std::vector<Entry> entries_;  // open addressing, a power of two places
    std::vector<uint32_t> postings_;
    // A bit for each key, 16 bits per key or more: most keys of a word are
    // no name's, and are told so in a table small enough to stay in the cache.
    std::vector<uint64_t> key_bits_;
    std::vector<size_t> near_count_;  // by length n: the names of lengths n - 1 .. n + 1
    std::vector<uint64_t> keys_;      // room for a word's keys
    std::string folded_word_;         // the word searched for, folded
    std::vector<size_t> nearest_;     // the names at the least distance, during a search
};

// Close means: at most two edits, and fewer than half the word's length, so
// that short words are not matched to anything at all; a letter that differs
// only in case counts as no edit, so "c_button" finds "C_BUTTON".  Among the
// close names the one at the least distance wins, equal distances decided by
// the distance with case; when two different names are still equally near,
// nothing is suggested rather than a guess.  An empty string when no name
// is close.
std::string nearest_name(const std::string &word, const std::vector<std::string> &names);

#endif
