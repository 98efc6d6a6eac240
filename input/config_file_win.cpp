// Configuration files on Windows: opening one to load.  Saving is in
// config_save_win.cpp.
#include "handle_win.h"
#include "kel_internal.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A buffered read stream over a file handle, so that the reader's one-byte
// reads do not each cost a system call.
// A failed ReadFile makes read return -1, where SDL's own streams return 0
// as at the end of the file.
struct FileStream {
    HANDLE handle;
    DWORD start, end;  // unread bytes of buffer
    bool failed;
    char buffer[8192];
};

FileStream &stream_of(SDL_RWops *rw) { return *static_cast<FileStream *>(rw->hidden.unknown.data1); }

int SDLCALL stream_read(SDL_RWops *rw, void *ptr, int size, int num) {
    if (size <= 0 || num <= 0) return 0;
    FileStream &s = stream_of(rw);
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
            DWORD n = 0;
            if (!ReadFile(s.handle, s.buffer, sizeof s.buffer, &n, nullptr)) s.failed = true;
            if (s.failed || n == 0) break;
            s.start = 0;
            s.end = n;
        }
        const uint64_t take = std::min<uint64_t>(s.end - s.start, wanted - got);
        std::memcpy(out + got, s.buffer + s.start, static_cast<size_t>(take));
        s.start += static_cast<DWORD>(take);
        got += take;
    }
    // Whole objects only; an error with nothing read is reported as one.
    if (got == 0 && s.failed) return -1;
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
    s.failed = false;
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

namespace {

// What an open that failed with error means for a load.
int32_t load_error_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:  // a file where the path wants a folder
        return KEL_LOAD_NO_FILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return KEL_LOAD_NO_MEMORY;
    default:
        return KEL_LOAD_UNREADABLE;  // a folder, no permission, a locked file ...
    }
}

}  // namespace

SDL_RWops *kel_open_regular_file(const char *path, int32_t *error) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all.
    std::wstring wide;
    if (!kel_wide_path(path, &wide)) {
        *error = KEL_LOAD_UNREADABLE;  // no name a file could have; the message says why
        return nullptr;
    }
    Handle h(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    if (!h.valid()) {
        *error = load_error_of(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(h.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *error = KEL_LOAD_UNREADABLE;
        return nullptr;
    }
    SDL_RWops *rw = SDL_AllocRW();
    FileStream *stream = rw != nullptr ? new (std::nothrow) FileStream : nullptr;
    if (stream == nullptr) {
        if (rw != nullptr) SDL_FreeRW(rw);
        *error = KEL_LOAD_NO_MEMORY;
        return nullptr;
    }
    stream->handle = h.release();
    stream->start = stream->end = 0;
    stream->failed = false;
    rw->hidden.unknown.data1 = stream;
    rw->read = stream_read;
    rw->seek = stream_seek;
    rw->write = stream_write;
    rw->close = stream_close;
    return rw;
}
