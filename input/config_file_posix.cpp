// Configuration files on POSIX systems: opening one to load.  Saving is in
// config_save_posix.cpp.
#include "descriptor_posix.h"
#include "kel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

}  // namespace

namespace {

// A buffered read stream over a descriptor: the reader's one-byte reads cost
// no system call each, and a failed read() returns -1 where SDL's stdio
// stream would return 0 as at the end of the file.
struct ReadStream {
    int fd = -1;
    size_t start = 0, end = 0;  // unread bytes of buffer
    bool failed = false;
    char buffer[8192];
};

ReadStream &read_stream_of(SDL_RWops *rw) { return *static_cast<ReadStream *>(rw->hidden.unknown.data1); }

int SDLCALL stream_read(SDL_RWops *rw, void *ptr, int size, int num) {
    if (size <= 0 || num <= 0) return 0;
    ReadStream &s = read_stream_of(rw);
    if (size == 1 && num == 1 && s.start < s.end) {
        // The reader's one byte at a time, straight from the buffer.
        *static_cast<char *>(ptr) = s.buffer[s.start++];
        return 1;
    }
    char *out = static_cast<char *>(ptr);
    const size_t wanted = static_cast<size_t>(size) * static_cast<size_t>(num);
    size_t got = 0;
    while (got < wanted && !s.failed) {
        if (s.start == s.end) {
            const ssize_t n = read(s.fd, s.buffer, sizeof s.buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) s.failed = true;
            if (n <= 0) break;
            s.start = 0;
            s.end = static_cast<size_t>(n);
        }
        const size_t take = std::min(s.end - s.start, wanted - got);
        std::memcpy(out + got, s.buffer + s.start, take);
        s.start += take;
        got += take;
    }
    // Whole objects only; an error with nothing read is reported as one.
    if (got == 0 && s.failed) return -1;
    return static_cast<int>(got / static_cast<size_t>(size));
}

int SDLCALL stream_seek(SDL_RWops *rw, int offset, int whence) {
    ReadStream &s = read_stream_of(rw);
    off_t target = offset;
    int from = SEEK_SET;
    if (whence == RW_SEEK_CUR) {
        from = SEEK_CUR;
        target -= static_cast<off_t>(s.end - s.start);  // the descriptor is ahead by the unread bytes
    } else if (whence == RW_SEEK_END) {
        from = SEEK_END;
    }
    const off_t now = lseek(s.fd, target, from);
    if (now < 0 || now > INT32_MAX) return -1;
    s.start = s.end = 0;
    s.failed = false;
    return static_cast<int>(now);
}

int SDLCALL stream_write(SDL_RWops *, const void *, int, int) { return 0; }  // read only

int SDLCALL stream_close(SDL_RWops *rw) {
    if (rw == nullptr) return 0;
    ReadStream *s = &read_stream_of(rw);
    close(s->fd);
    delete s;
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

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
    SDL_RWops *rw = SDL_AllocRW();
    ReadStream *stream = rw != nullptr ? new (std::nothrow) ReadStream : nullptr;
    if (stream == nullptr) {
        if (rw != nullptr) SDL_FreeRW(rw);
        *error = KEL_LOAD_NO_MEMORY;
        return nullptr;
    }
    stream->fd = fd.release();
    rw->hidden.unknown.data1 = stream;
    rw->read = stream_read;
    rw->seek = stream_seek;
    rw->write = stream_write;
    rw->close = stream_close;
    return rw;
}
