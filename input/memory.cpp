// The library's one allocation entry point (allocation.h).
#include "allocation.h"

#include <cstdlib>

extern "C" void *kel_realloc(void *ptr, size_t size) { return std::realloc(ptr, size); }
