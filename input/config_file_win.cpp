// Configuration files on Windows: opening one to load.  Saving is in
// config_save_win.cpp.
#include "kel_internal.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// RAII for a handle that must be closed on every path.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (valid()) CloseHandle(h_);
        h_ = h;
    }
    // Closes now and tells whether the close reported an error.
    bool close_checked() {
        const HANDLE h = release();
        return h == INVALID_HANDLE_VALUE || CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

// A buffered read stream over a file handle, so that the reader's one-byte
// reads do not each cost a system call.
struct FileStream {
    HANDLE handle;
    DWORD start, end;  // unread bytes of buffer
    char buffer[8192];
};

FileStream &stream_of(SDL_RWops *rw) { return *static_cast<FileStream *>(rw->hidden.unknown.data1); }

int SDLCALL stream_read(SDL_RWops *rw, void *ptr, int size, int num) {
    if (size <= 0 || num <= 0) return 0;
    FileStream &s = stream_of(rw);
    char *out = static_cast<char *>(ptr);
    const uint64_t wanted = static_cast<uint64_t>(size) * static_cast<uint64_t>(num);
    uint64_t got = 0;
    while (got < wanted) {
        if (s.start == s.end) {
            DWORD n = 0;
            if (!ReadFile(s.handle, s.buffer, sizeof s.buffer, &n, nullptr) || n == 0) break;
            s.start = 0;
            s.end = n;
        }
        const uint64_t take = std::min<uint64_t>(s.end - s.start, wanted - got);
        std::memcpy(out + got, s.buffer + s.start, static_cast<size_t>(take));
        s.start += static_cast<DWORD>(take);
        got += take;
    }
    return static_cast<int>(got / static_cast<uint64_t>(size));
}

int SDLCALL stream_seek(SDL_RWops *rw, int offset, int whence) {
    FileStream &s = stream_of(rw);
    LARGE_INTEGER move;
    move.QuadPart = offset;
    DWORD method = FILE_BEGIN;
    if (whence == RW_SEEK_CUR) {
        method = FILE_CURRENT;
        move.QuadPart -= s.end - s.start;  // the handle is ahead by the unread bytes
    } else if (whence == RW_SEEK_END) {
        method = FILE_END;
    }
    LARGE_INTEGER now;
    if (!SetFilePointerEx(s.handle, move, &now, method) || now.QuadPart > INT32_MAX) return -1;
    s.start = s.end = 0;
    return static_cast<int>(now.QuadPart);
}

int SDLCALL stream_write(SDL_RWops *, const void *, int, int) { return 0; }  // read only

int SDLCALL stream_close(SDL_RWops *rw) {
    if (rw == nullptr) return 0;
    FileStream *s = &stream_of(rw);
    CloseHandle(s->handle);
    delete s;
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops *kel_open_regular_file(const char *path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
    std::wstring wide;
    if (!kel_wide_path(path, &wide)) return nullptr;
    Handle h(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    if (!h.valid()) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(h.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return nullptr;
    SDL_RWops *rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    FileStream *stream = new (std::nothrow) FileStream;
    if (stream == nullptr) {
        SDL_FreeRW(rw);
        return nullptr;
    }
    stream->handle = h.release();
    stream->start = stream->end = 0;
    rw->hidden.unknown.data1 = stream;
    rw->read = stream_read;
    rw->seek = stream_seek;
    rw->write = stream_write;
    rw->close = stream_close;
    return rw;
}
