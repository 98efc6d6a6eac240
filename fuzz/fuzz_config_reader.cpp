// libFuzzer target: arbitrary bytes read as a configuration file.  Reading
// must never crash, leak or trip a sanitizer; and whatever it leaves in the
// tables must write out in a canonical form that reads back to the same
// tables, i.e. writes the same text again.
#include "fuzz_start.h"
#include "kelmor.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Far more than the default lists can fill: ten user buttons of eight
// bindings, two groups and eight threshold lines stay under 3 KiB.
char first_text[1 << 16];
char second_text[1 << 16];

void read_text(const void *data, size_t size) {
    SDL_RWops *in = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (in == nullptr) std::abort();
    kel_read_config(in, kel_default_button_names, kel_default_group_names);
    SDL_RWclose(in);
}

size_t write_text(char *buffer, size_t size) {
    SDL_RWops *out = SDL_RWFromMem(buffer, static_cast<int>(size));
    if (out == nullptr ||
        kel_write_config(out, kel_default_button_names, kel_default_group_names) != 0)
        std::abort();
    const int length = SDL_RWtell(out);
    SDL_RWclose(out);
    return static_cast<size_t>(length);
}

}  // namespace

void fuzz_target_start() {
    // Bad input makes the reader print its messages; libFuzzer reports on
    // standard error, so nothing is lost.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > INT_MAX) return 0;
    // Fresh tables for every input, so memory does not grow across inputs.
    if (kel_init() != 0) std::abort();
    read_text(data, size);
    const size_t first = write_text(first_text, sizeof first_text);

    if (kel_init() != 0) std::abort();
    read_text(first_text, first);
    const size_t second = write_text(second_text, sizeof second_text);
    if (second != first || std::memcmp(first_text, second_text, first) != 0) std::abort();
    return 0;
}
