// The library's one allocation entry point (memory.cpp).  Internal to the
// library; C as well as C++, so that a test program in either can replace it.
#ifndef KEL_ALLOCATION_H
#define KEL_ALLOCATION_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Every growth of the library's tables goes through this one function, a
// plain realloc, so that a test program can define its own and make an
// allocation fail.
void *kel_realloc(void *ptr, size_t size);

#ifdef __cplusplus
}
#endif

#endif
