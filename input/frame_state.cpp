// Per-frame input state: the update and its queries.
#include "kelmor.h"
