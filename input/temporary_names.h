// The names of a save's temporary files, the same on every platform
// (config_save_names.cpp).  Internal to the library.
#ifndef KEL_TEMPORARY_NAMES_H
#define KEL_TEMPORARY_NAMES_H

#include <stdint.h>

#include <string>

// The name of a save's temporary file: ".kel" and six letters and digits
// mixed from seed (a clock reading, the process and a count, which each
// platform supplies); kel_is_temporary_name tells whether a name has that
// form, so that a later save can remove a stray of its own.
std::string kel_temporary_name(uint32_t seed);
bool kel_is_temporary_name(const char *name);

#endif
