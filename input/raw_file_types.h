// The types of the raw file calls (raw_file.h): a file as the platform holds
// it, and why an open gave none.  Each platform's header starts from here.
#ifndef KEL_RAW_FILE_TYPES_H
#define KEL_RAW_FILE_TYPES_H

#include <cstdint>

// A file as the platform holds it: a descriptor on POSIX, a HANDLE on
// Windows; -1 for none.
typedef intptr_t kel_raw_file;

// Why kel_open_regular gave no file.
enum class kel_open_fault {
    none,
    missing,      // nothing at the path (a dangling link included)
    not_regular,  // a folder, a device, a FIFO: never waited on
    no_memory,
    refused,  // anything else, errno saying what (no permission, ...)
};

#endif
