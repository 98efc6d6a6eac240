// Reading files on Windows (raw_file.h): the open of a UTF-8 path through
// the W calls, and the raw calls on its HANDLE.
#ifndef KEL_RAW_FILE_WIN_H
#define KEL_RAW_FILE_WIN_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <string>

inline kel_raw_file kel_open_regular(const char *path, kel_open_fault *fault) {
    std::wstring wide;
    if (!kel_wide_path(path, &wide)) {  // no name a file could have; the message says why
        *fault = kel_open_fault::refused;
        errno = EINVAL;
        return -1;
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all.
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        *fault = kel_open_fault::refused;
        errno = EIO;
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY:  // a file where the path wants a folder
            *fault = kel_open_fault::missing;
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            *fault = kel_open_fault::no_memory;
            break;
        case ERROR_ACCESS_DENIED:
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                *fault = kel_open_fault::not_regular;
            errno = EACCES;
            break;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            errno = EBUSY;
            break;
        default:
            break;
        }
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(h);
        *fault = kel_open_fault::not_regular;
        return -1;
    }
    *fault = kel_open_fault::none;
    return reinterpret_cast<kel_raw_file>(h);
}

inline int64_t kel_raw_read(kel_raw_file file, char *buffer, size_t size) {
    DWORD n = 0;
    const DWORD asked = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, asked, &n, nullptr)) return -1;
    return n;
}

inline int64_t kel_raw_seek(kel_raw_file file, int64_t offset, int whence) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    const DWORD method = whence == RW_SEEK_CUR ? FILE_CURRENT : whence == RW_SEEK_END ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER now;
    if (!SetFilePointerEx(reinterpret_cast<HANDLE>(file), move, &now, method)) return -1;
    return now.QuadPart;
}

inline void kel_raw_close(kel_raw_file file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

#endif
