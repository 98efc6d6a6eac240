// Putting a file's whole new text at a path: the entry of the save's steps
// (config_save.cpp) for the configuration file's saves.  Internal to the
// library.
#ifndef KEL_REPLACE_FILE_H
#define KEL_REPLACE_FILE_H

#include <stdint.h>

#include <functional>
#include <string>

// Puts text at path as the file's whole new contents.  0, or -1 with the old
// contents left in place.
int32_t kel_replace_file(const char *path, const std::string &text);

// Makes a file's new text from its old one: old is NULL when there is no
// file yet.  May throw std::bad_alloc, which leaves the file as it was.
using kel_text_maker = std::function<void(const std::string *old, std::string *text)>;

// kel_replace_file with the text that make makes from the regular file at
// path, read under the same lock as the write: -1 also when a file is there
// that cannot be read as a regular file.
int32_t kel_replace_file_from_old(const char *path, const kel_text_maker &make);

// Whether a save may use an unnamed temporary file where the system has
// them; a test turns it off to run the portable way.
extern bool kel_save_unnamed_temporary;

#endif
