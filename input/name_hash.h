// The hash of a name, shared by the name indexes of the key-name table and of
// the configuration reader.  Internal to the library.
#ifndef KEL_NAME_HASH_H
#define KEL_NAME_HASH_H

#include <stddef.h>
#include <stdint.h>

// FNV-1a over a name.
inline uint32_t kel_name_hash(const char *name, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return h;
}

#endif
