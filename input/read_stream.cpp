// The buffered read stream of a load, the same on every platform: the
// reader's one-byte reads cost no system call each, and a failed read
// returns -1 where SDL 1.2's own file streams return 0 as at the end of the
// file.  Only the open and the raw read, seek and close are the platform's
// (raw_file.h).
#include "kelmor.h"
#include "read_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct ReadStream {
    kel_raw_file file;
    size_t start = 0, end = 0;  // unread bytes of buffer
    bool failed = false;
    char buffer[8192];
};

ReadStream &stream_of(SDL_RWops *rw) {
    return *static_cast<ReadStream *>(rw->hidden.unknown.data1);
}

int SDLCALL stream_read(SDL_RWops *rw, void *ptr, int size, int num) {
    if (size <= 0 || num <= 0) return 0;
    ReadStream &s = stream_of(rw);
    if (size == 1 && num == 1 && s.start < s.end) {
        // The reader's one byte at a time, straight from the buffer.
        *static_cast<char *>(ptr) = s.buffer[s.start++];
        return 1;
    }
    char *out = static_cast<char *>(ptr);
    const uint64_t wanted = static_cast<uint64_t>(size) * static_cast<uint64_t>(num);
    uint64_t got = 0;
    while (got < wanted && !s.failed) {
        if (s.start == s.end) {
            const int64_t n = kel_raw_read(s.file, s.buffer, sizeof s.buffer);
            if (n < 0) s.failed = true;
            if (n <= 0) break;
            s.start = 0;
            s.end = static_cast<size_t>(n);
        }
        const size_t take = static_cast<size_t>(std::min<uint64_t>(s.end - s.start, wanted - got));
        std::memcpy(out + got, s.buffer + s.start, take);
        s.start += take;
        got += take;
    }
    // Whole objects only; an error with nothing read is reported as one.
    if (got == 0 && s.failed) return -1;
    return static_cast<int>(got / static_cast<uint64_t>(size));
}

int SDLCALL stream_seek(SDL_RWops *rw, int offset, int whence) {
    ReadStream &s = stream_of(rw);
    int64_t target = offset;
    // The file is ahead of the reader by the unread bytes.
    if (whence == RW_SEEK_CUR) target -= static_cast<int64_t>(s.end - s.start);
    const int64_t now = kel_raw_seek(s.file, target, whence);
    if (now < 0 || now > INT32_MAX) return -1;
    s.start = s.end = 0;
    s.failed = false;
    return static_cast<int>(now);
}

int SDLCALL stream_write(SDL_RWops *, const void *, int, int) { return 0; }  // read only

int SDLCALL stream_close(SDL_RWops *rw) {
    if (rw == nullptr) return 0;
    ReadStream *s = &stream_of(rw);
    kel_raw_close(s->file);
    delete s;
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops *kel_read_stream(kel_raw_file file) {
    SDL_RWops *rw = SDL_AllocRW();
    ReadStream *stream = rw != nullptr ? new (std::nothrow) ReadStream : nullptr;
    if (stream == nullptr) {
        if (rw != nullptr) SDL_FreeRW(rw);
        return nullptr;
    }
    stream->file = file;
    rw->hidden.unknown.data1 = stream;
    rw->read = stream_read;
    rw->seek = stream_seek;
    rw->write = stream_write;
    rw->close = stream_close;
    return rw;
}

SDL_RWops *kel_open_regular_file(const char *path, int32_t *error) {
    kel_open_fault fault = kel_open_fault::none;
    const kel_raw_file file = kel_open_regular(path, &fault);
    if (file == -1) {
        *error = fault == kel_open_fault::missing     ? KEL_LOAD_NO_FILE
                 : fault == kel_open_fault::no_memory ? KEL_LOAD_NO_MEMORY
                                                      : KEL_LOAD_UNREADABLE;
        return nullptr;
    }
    SDL_RWops *rw = kel_read_stream(file);
    if (rw == nullptr) {
        kel_raw_close(file);
        *error = KEL_LOAD_NO_MEMORY;
    }
    return rw;
}
