// The names of a save's temporary files, the same on every platform, so
// that a later save can tell a stray of its own from anyone else's file.
#include "temporary_names.h"

#include <cstring>

namespace {

const char kPrefix[] = ".kel";
const size_t kPrefixLength = sizeof kPrefix - 1;
const size_t kSuffixLength = 6;

bool is_suffix_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string kel_temporary_name(uint32_t seed) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint32_t x = seed != 0 ? seed : 2463534242u;  // the xorshift below never leaves 0
    std::string name = kPrefix;
    for (size_t i = 0; i < kSuffixLength; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        name += kChars[x % (sizeof kChars - 1)];
    }
    return name;
}

bool kel_is_temporary_name(const char *name) {
    if (std::strlen(name) != kPrefixLength + kSuffixLength ||
        std::strncmp(name, kPrefix, kPrefixLength) != 0)
        return false;
    for (size_t i = kPrefixLength; i < kPrefixLength + kSuffixLength; ++i)
        if (!is_suffix_char(name[i])) return false;
    return true;
}
