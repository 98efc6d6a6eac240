// The index of a name list that the load and the keeping save look words
// up in.  Internal to the library.
#ifndef KEL_NAME_INDEX_H
#define KEL_NAME_INDEX_H

#include <stdint.h>

#include <cstring>
#include <vector>

#include "name_hash.h"
#include "prefetch.h"

// Lists up to this long are searched from the front, which for a game's
// few dozen names costs little and allocates nothing.
const int32_t KEL_INDEXED_FROM = 33;

// Positions of the names of a null-terminated name list.  A long list is
// indexed once per read or keeping save, so that each line costs the same
// however long the list is: open addressing over a power-of-two table of places, at most
// two-thirds full, each holding a name's position, its hash and the name
// itself, so that a lookup reads a name only when the hashes agree, and
// reaches it in one step.  Either way the first of equal names is the one
// found.
class kel_name_index {
public:
    // Throws std::bad_alloc, for a long list only.
    explicit kel_name_index(const char *const *names) : names_(names) {
        if (names == nullptr) return;
        int32_t count = 0;
        while (names[count] != nullptr && count < INT32_MAX) ++count;
        if (count < KEL_INDEXED_FROM) return;
        size_t capacity = 16;
        while (capacity < static_cast<size_t>(count) + static_cast<size_t>(count) / 2)
            capacity *= 2;
        places_.assign(capacity, Place{0, -1, nullptr});
        mask_ = capacity - 1;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t hash = kel_name_hash(names[i], std::strlen(names[i]));
            size_t k = hash & mask_;
            bool present = false;
            for (; places_[k].position >= 0 && !present; k = (k + 1) & mask_)
                present = places_[k].hash == hash && std::strcmp(places_[k].name, names[i]) == 0;
            if (!present) places_[k] = Place{hash, i, names[i]};
        }
    }

    bool indexed() const { return !places_.empty(); }

    // Position of word in the list, or -1; hash is the word's, needed only
    // when the list is indexed.
    int32_t find(const char *word, uint32_t hash) const {
        if (!indexed()) {
            for (int32_t i = 0; names_ != nullptr && names_[i] != nullptr; ++i)
                if (std::strcmp(names_[i], word) == 0) return i;
            return -1;
        }
        for (size_t k = hash & mask_; places_[k].position >= 0; k = (k + 1) & mask_)
            if (places_[k].hash == hash && std::strcmp(places_[k].name, word) == 0)
                return places_[k].position;
        return -1;
    }

    int32_t find(const char *word, size_t length) const {
        return find(word, indexed() ? kel_name_hash(word, length) : 0);
    }

    // Fetching ahead for a name that will be looked up soon, one step of
    // the lookup's chain of reads at a time: its place, then the name the
    // place holds.  Neither changes anything.
    void prefetch(uint32_t hash) const {
        if (indexed()) kel_prefetch(&places_[hash & mask_]);
    }
    // The position a lookup of hash will most likely give, its name fetched;
    // -1 when there is none.
    int32_t likely_position(uint32_t hash) const {
        if (!indexed()) return -1;
        const Place &p = places_[hash & mask_];
        if (p.position < 0 || p.hash != hash) return -1;
        kel_prefetch(p.name);
        return p.position;
    }

private:
    struct Place {
        uint32_t hash;
        int32_t position;  // in names_, -1 where empty
        const char *name;  // names_[position]
    };
    const char *const *names_;
    std::vector<Place> places_;
    size_t mask_ = 0;
};

#endif
