// Internals shared between the library's modules; not part of the public
// interface.
#ifndef KEL_INTERNAL_H
#define KEL_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Every growth of the library's tables goes through this one function, a
// plain realloc, so that a test program can define its own and make an
// allocation fail.
void *kel_realloc(void *ptr, size_t size);

// State counter of an input code (-399 .. -1: its slot) or a user button
// (0 .. kel_button_count - 1); 0 for anything else.
int32_t kel_counter(int32_t code);

// Empties both tables and releases their storage.
void kel_release_tables(void);

#ifdef __cplusplus
}
#endif

#endif
