// The counters of input codes and user buttons, and the user-button and
// group tables behind them (buttons.cpp).  Internal to the library.
#ifndef KEL_BUTTONS_H
#define KEL_BUTTONS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// State counter of an input code (-399 .. -1: its slot) or a user button
// (0 .. kel_button_count - 1); 0 for anything else.
int32_t kel_counter(int32_t code);

// 1 when code names a slot (-399 .. -1) or an existing user button.
int32_t kel_valid_code(int32_t code);

// Builds fresh, empty user-button and group tables of the given sizes and
// only then releases the old ones.  -1 with "Kelmor: out of memory\n" when an
// allocation fails; the old tables are then kept as they were.
int32_t kel_replace_tables(int32_t buttons, int32_t groups);

#ifdef __cplusplus
}
#endif

#endif
