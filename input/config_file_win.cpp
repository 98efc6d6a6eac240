// Configuration files on Windows: opening one to load, and putting a saved
// text at a path.
//
// A save follows links to the file they name, refuses a file that may not
// be written (the read-only attribute included), writes a device as a plain
// open would and rewrites a file with other names (hard links) in place.
// Otherwise the text goes to a new file in the same folder, flushed to disk,
// that is moved over the old one only when complete; on any failure the old
// file stays as it was and the new one is deleted.
#include "kel_internal.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

// Windows has no unnamed files: the named temporary file is the one way.
bool kel_save_unnamed_temporary = true;

namespace {

const int kNameTries = 100;
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What the new file takes over from the one it replaces.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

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

// The part of path before its last component, separator included: "" for a
// bare name, "C:" for a name relative to a drive's current folder.
std::string folder_prefix(const std::string &path) {
    const size_t end = path.find_last_of("/\\");
    if (end != std::string::npos) return path.substr(0, end + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return std::string();
}

// Six characters that no other save is likely to have picked.
std::string random_suffix() {
    static unsigned counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const uint32_t x = static_cast<uint32_t>(now.QuadPart) ^ static_cast<uint32_t>(now.QuadPart >> 32) * 2654435761u ^
                       static_cast<uint32_t>(GetCurrentProcessId()) << 16 ^ ++counter * 40503u;
    return kel_temporary_suffix(x);
}

bool write_all(HANDLE h, const std::string &text) {
    const char *data = text.data();
    for (size_t left = text.size(); left > 0;) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!WriteFile(h, data, chunk, &n, nullptr) || n == 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

bool read_all(HANDLE h, std::string *contents) {
    char buffer[8192];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) return false;
        if (n == 0) return true;
        contents->append(buffer, n);
    }
}

bool rewind_and_write(HANDLE h, const std::string &text) {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && write_all(h, text) && SetEndOfFile(h) &&
           FlushFileBuffers(h);
}

// The path the open handle names once links are followed; empty when the
// system cannot tell.
std::string final_path(HANDLE h) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleA(h, &path[0], static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return std::string();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);  // n is the size needed, terminator included
    }
}

// A device (NUL, a serial port, a pipe): written as a plain open would.
int32_t write_special(HANDLE h, const std::string &text) {
    return write_all(h, text) ? 0 : -1;
}

// A file with other names, rewritten through its own record so that every
// name sees the new text.  The old contents are read first and put back
// when a write fails.
int32_t rewrite_in_place(const std::string &target, const std::string &text) {
    Handle h(CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return -1;
    std::string old;
    if (!read_all(h.get(), &old)) return -1;
    if (rewind_and_write(h.get(), text)) return h.close_checked() ? 0 : -1;
    rewind_and_write(h.get(), old);
    return -1;
}

// The text in a new file beside the target, moved over it once complete.
int32_t replace_through_temporary(const std::string &target, DWORD kept_attributes, const std::string &text) {
    const std::string prefix = folder_prefix(target);
    std::string temporary;
    Handle h;
    for (int i = 0; i < kNameTries && !h.valid(); ++i) {
        temporary = prefix + ".kel" + random_suffix();
        h.reset(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
        if (!h.valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return -1;
    }
    if (!h.valid()) return -1;
    const bool written = write_all(h.get(), text) && FlushFileBuffers(h.get());
    if (!h.close_checked() || !written ||
        (kept_attributes != 0 && !SetFileAttributesA(temporary.c_str(), kept_attributes)) ||
        !MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary.c_str());
        return -1;
    }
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
    Handle h(CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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

int32_t kel_replace_file(const char *path, const std::string &text) {
    // Opening for writing follows links and asks what writing asks: a
    // read-only file, a folder or a file the user may not change fails here.
    Handle h(CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return -1;  // a missing folder included: nothing to create it in
        return replace_through_temporary(path, 0, text);
    }
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return write_special(h.get(), text);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h.get(), &info)) return -1;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return -1;
    std::string target = final_path(h.get());
    if (target.empty()) target = path;
    h.reset();  // the move needs the old file without this handle on it
    if (info.nNumberOfLinks > 1) return rewrite_in_place(target, text);
    return replace_through_temporary(target, info.dwFileAttributes & kKeptAttributes, text);
}
