// What Kelmor's own programs use of the library's insides: the config tool
// and the checker (tool/), kelmor_tester and the tests.  It offers the
// configuration file's word rules and threshold keys (config_words.h) and
// the open for reading with the raw calls on what it opened (raw_file.h),
// so that a program reads a file exactly as the library does.
//
// It promises nothing to games: a game includes kelmor.h alone, and any name
// here may change with the library.  Inline, because the programs may link
// the shared library, which keeps its internals to itself.
#ifndef KEL_PROGRAMS_H
#define KEL_PROGRAMS_H

#include "config_words.h"
#include "raw_file.h"

#endif
