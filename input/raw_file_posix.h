// Reading files on POSIX systems (raw_file.h): the open and the raw calls on
// its descriptor.
#ifndef KEL_RAW_FILE_POSIX_H
#define KEL_RAW_FILE_POSIX_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <SDL.h>

#include "raw_file_types.h"

inline kel_raw_file kel_open_regular(const char *path, kel_open_fault *fault) {
    // Non-blocking, so that opening a FIFO returns at once to be refused.
    // The flag may stay: it does not change how a regular file is read.
    const int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *fault = errno == ENOENT || errno == ENOTDIR ? kel_open_fault::missing
                 : errno == ENOMEM                   ? kel_open_fault::no_memory
                                                     : kel_open_fault::refused;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *fault = kel_open_fault::not_regular;
        close(fd);
        return -1;
    }
    *fault = kel_open_fault::none;
    return fd;
}

inline int64_t kel_raw_read(kel_raw_file file, char *buffer, size_t size) {
    for (;;) {
        const ssize_t n = read(static_cast<int>(file), buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<int64_t>(n);
    }
}

inline int64_t kel_raw_seek(kel_raw_file file, int64_t offset, int whence) {
    const int from = whence == RW_SEEK_CUR ? SEEK_CUR : whence == RW_SEEK_END ? SEEK_END : SEEK_SET;
    const off_t now = lseek(static_cast<int>(file), static_cast<off_t>(offset), from);
    return now < 0 ? -1 : static_cast<int64_t>(now);
}

inline void kel_raw_close(kel_raw_file file) { close(static_cast<int>(file)); }

#endif
