// What a game's own rebinding screen needs beside the press queries of the
// per-frame state: a checked way to change one binding, and a checked name
// lookup.
#include "kel_internal.h"

#include <cstdint>
#include <cstdio>

namespace {

bool valid_binding_code(int32_t code) { return code == KEL_UNUSED || (code < 0 && code > KEL_UNUSED); }

// Entries in use at the front of a row, up to the first KEL_UNUSED.
int used_entries(const int16_t *row) {
    int n = 0;
    while (n < KEL_MAX_BINDINGS && row[n] != KEL_UNUSED) ++n;
    return n;
}

}  // namespace

extern "C" int32_t kel_set_binding(int32_t button, int32_t position, int32_t code) {
    if (button < 0 || button >= kel_button_count) {
        kel_message("Kelmor: illegal user button %d\n", static_cast<int>(button));
        return -1;
    }
    if (position < 0 || position >= KEL_MAX_BINDINGS) {
        kel_message("Kelmor: illegal binding position %d\n", static_cast<int>(position));
        return -1;
    }
    if (!valid_binding_code(code)) {
        kel_message("Kelmor: illegal binding code %d\n", static_cast<int>(code));
        return -1;
    }
    int16_t *row = kel_bindings[button];
    const int used = used_entries(row);
    if (code == KEL_UNUSED) {
        // Removing closes the gap, so that readers, which stop at the first
        // KEL_UNUSED, still see every later binding.
        if (position >= used) return 0;
        for (int k = position; k + 1 < used; ++k) row[k] = row[k + 1];
        row[used - 1] = KEL_UNUSED;
        return 0;
    }
    // A full row has used == 8 > position, so this never writes past it.
    row[position < used ? position : used] = static_cast<int16_t>(code);
    return 0;
}

extern "C" const char *kel_input_name(int32_t code) {
    if (code > 0 || code < KEL_UNUSED) return nullptr;
    return kel_key_names[-code];
}
