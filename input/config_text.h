// The configuration file's canonical text, which the writer puts out and the
// keeping save merges (config_file.cpp).  Internal to the library.
#ifndef KEL_CONFIG_TEXT_H
#define KEL_CONFIG_TEXT_H

#include <string>

// The whole file text in canonical form, one "\n"-ended line after another.
// Throws std::bad_alloc.
void kel_render_config(std::string *text, const char *const *button_names,
                       const char *const *group_names);

#endif
