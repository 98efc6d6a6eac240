// Internals shared between the library's modules; not part of the public
// interface.
#ifndef KEL_INTERNAL_H
#define KEL_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include <SDL.h>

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

// Hat switches as directions (kel_set_hat_directions); 0 while off.
extern int32_t kel_hats_on;

// Hat 0 of an open joystick as direction bits (KEL_DIR_UP ...); 0 when the
// joystick has no hat.
int32_t kel_hat_directions(SDL_Joystick *joystick);

// Input code of a hat's motion while hats are on, else KEL_UNUSED.
int32_t kel_translate_hat(const SDL_JoyHatEvent *motion);

#ifdef __cplusplus
}
#endif

#endif
