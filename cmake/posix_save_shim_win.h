// Stop-gap for cross-building the save path with mingw-w64 while it has no
// Windows function of its own: force-included into input/config_file.cpp
// on Windows only. It supplies the two POSIX calls mingw-w64 lacks; rename
// still refuses to replace an existing file there, so saving over one fails
// (reported, old file kept) until the save gets its Windows move.
#ifndef KELMOR_POSIX_SAVE_SHIM_WIN_H
#define KELMOR_POSIX_SAVE_SHIM_WIN_H

#include <io.h>
#include <sys/types.h>

// Flushes the file to disk, as fsync does.
inline int fsync(int fd) { return _commit(fd); }

// Windows files carry no POSIX permission bits to copy.
inline int fchmod(int, mode_t) { return 0; }

#endif
