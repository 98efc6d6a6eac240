// The open for reading on Windows (raw_file.h, raw_file_win.h): a UTF-8
// path through the W calls, refused unless it is a regular file.
#include "raw_file_win.h"

#include "path_win.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <string>

kel_raw_file kel_open_regular(const char *path, kel_open_fault *fault) {
    std::wstring wide;
    if (!kel_wide_path(path, &wide)) {  // no name a file could have; the message says why
        *fault = kel_open_fault::refused;
        errno = EINVAL;
        return -1;
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all.
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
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
