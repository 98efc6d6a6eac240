// The library's one allocation entry point (see kel_internal.h).
#include "kel_internal.h"

#include <cstdlib>

extern "C" void *kel_realloc(void *ptr, size_t size) { return std::realloc(ptr, size); }
