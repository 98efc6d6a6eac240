// Configuration files on POSIX systems: opening one to load, and the raw
// calls under its read stream (read_stream.cpp).  Saving is in
// config_save_posix.cpp.
#include "descriptor_posix.h"
#include "kel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

int64_t kel_raw_read(kel_raw_file file, char *buffer, size_t size) {
    for (;;) {
        const ssize_t n = read(static_cast<int>(file), buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<int64_t>(n);
    }
}

int64_t kel_raw_seek(kel_raw_file file, int64_t offset, int whence) {
    const int from = whence == RW_SEEK_CUR ? SEEK_CUR : whence == RW_SEEK_END ? SEEK_END : SEEK_SET;
    const off_t now = lseek(static_cast<int>(file), static_cast<off_t>(offset), from);
    return now < 0 ? -1 : static_cast<int64_t>(now);
}

void kel_raw_close(kel_raw_file file) { close(static_cast<int>(file)); }

SDL_RWops *kel_open_regular_file(const char *path, int32_t *error) {
    // Non-blocking, so that opening a FIFO returns at once to be refused.
    // The flag may stay: it does not change how a regular file is read.
    Descriptor fd(open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = errno == ENOENT || errno == ENOTDIR ? KEL_LOAD_NO_FILE
                 : errno == ENOMEM                   ? KEL_LOAD_NO_MEMORY
                                                     : KEL_LOAD_UNREADABLE;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = KEL_LOAD_UNREADABLE;
        return nullptr;
    }
    SDL_RWops *rw = kel_read_stream(fd.get());
    if (rw == nullptr) {
        *error = KEL_LOAD_NO_MEMORY;
        return nullptr;
    }
    fd.release();  // the stream's now
    return rw;
}
