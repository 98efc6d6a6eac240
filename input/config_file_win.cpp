// Configuration files on Windows: opening one to load, and the raw calls
// under its read stream (read_stream.cpp).  Saving is in config_save_win.cpp.
#include "handle_win.h"
#include "kel_internal.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handle_of(kel_raw_file file) { return reinterpret_cast<HANDLE>(file); }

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

int64_t kel_raw_read(kel_raw_file file, char *buffer, size_t size) {
    DWORD n = 0;
    const DWORD asked = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    if (!ReadFile(handle_of(file), buffer, asked, &n, nullptr)) return -1;
    return n;
}

int64_t kel_raw_seek(kel_raw_file file, int64_t offset, int whence) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    const DWORD method = whence == RW_SEEK_CUR ? FILE_CURRENT : whence == RW_SEEK_END ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER now;
    if (!SetFilePointerEx(handle_of(file), move, &now, method)) return -1;
    return now.QuadPart;
}

void kel_raw_close(kel_raw_file file) { CloseHandle(handle_of(file)); }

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
    SDL_RWops *rw = kel_read_stream(reinterpret_cast<kel_raw_file>(h.get()));
    if (rw == nullptr) {
        *error = KEL_LOAD_NO_MEMORY;
        return nullptr;
    }
    h.release();  // the stream's now
    return rw;
}
