// What a game's own rebinding screen needs beside kel_set_binding: the input
// just pressed.
#include "kel_internal.h"

#include <cstdint>
#include <cstdio>

namespace {

// Slot 0 has no input code (code 0 names user button 0) and slot 399 is
// KEL_UNUSED, so neither can be an input that became active.
const int kFirstInputSlot = 1;
const int kLastInputSlot = -KEL_UNUSED - 1;
const int kQuitSlot = -KELE_QUIT;

}  // namespace

extern "C" int32_t kel_first_pressed(void) {
    for (int s = kFirstInputSlot; s <= kLastInputSlot; ++s)
        if (kel_slot_counters[s] == 1 && s != kQuitSlot) return -s;
    return KEL_UNUSED;
}
