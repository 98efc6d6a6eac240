// The load's read stream: the open of a regular file as an SDL_RWops, and
// the buffered stream over an opened file (read_stream.cpp).  Internal to
// the library.
#ifndef KEL_READ_STREAM_H
#define KEL_READ_STREAM_H

#include <stdint.h>

#include <SDL.h>

#include "raw_file.h"

// A read stream on path when path is, after following links, a regular file;
// NULL for anything else, with *error set: KEL_LOAD_NO_FILE when nothing is
// there, KEL_LOAD_UNREADABLE for a directory, a device, a FIFO or a file that
// may not be read, KEL_LOAD_NO_MEMORY.  Never blocks on a FIFO.  Its reads
// return -1 on a read error, so that the reader tells an error from the end
// of the file, which SDL 1.2's own file streams do not.
SDL_RWops *kel_open_regular_file(const char *path, int32_t *error);

// The buffered read stream over file, which its close closes; NULL when
// there is no memory for it, with file left open.
SDL_RWops *kel_read_stream(kel_raw_file file);

#endif
