// Files as the library and its programs open them to read: the one open of
// a regular file, and the raw calls on what it opened (a descriptor on
// POSIX, a HANDLE on Windows), one header per platform (raw_file_posix.h,
// raw_file_win.h).  Inline, because the programs may link the shared
// library, which keeps its internals to itself; only Windows' open, which
// needs the library's wide paths, is a function of the library
// (raw_file_win.cpp), and Windows' programs link the static library.
#ifndef KEL_RAW_FILE_H
#define KEL_RAW_FILE_H

#include <cerrno>

// The calls each platform's header gives, on the types of raw_file_types.h:
//   kel_open_regular(path, &fault)  the file when path is, after following
//                  links, a regular file that may be read; -1 and fault
//                  otherwise.  Never blocks on a FIFO.
//   kel_raw_read   up to size bytes into buffer: the count, 0 at the end of
//                  the file, -1 on a read error (an interrupted read is tried
//                  again, not an error);
//   kel_raw_seek   to offset from the start (RW_SEEK_SET, and any whence that
//                  is neither of the others), the current position
//                  (RW_SEEK_CUR) or the end (RW_SEEK_END): the new position,
//                  or -1 with the position unchanged;
//   kel_raw_close.
#ifdef _WIN32
#include "raw_file_win.h"
#else
#include "raw_file_posix.h"
#endif

#include <cstring>
#include <string>

// Why kel_open_regular gave no file, in the words the programs print.
inline std::string kel_open_fault_text(kel_open_fault fault) {
    switch (fault) {
    case kel_open_fault::missing:
        return "no such file";
    case kel_open_fault::not_regular:
        return "not a regular file";
    case kel_open_fault::no_memory:
        return "out of memory";
    default:
        return std::strerror(errno);
    }
}

#endif
