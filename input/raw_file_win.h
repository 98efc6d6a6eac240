// Reading files on Windows (raw_file.h): the raw calls on a HANDLE; the open
// of a UTF-8 path through the W calls is raw_file_win.cpp's.
#ifndef KEL_RAW_FILE_WIN_H
#define KEL_RAW_FILE_WIN_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include <SDL.h>

#include "raw_file_types.h"

kel_raw_file kel_open_regular(const char *path, kel_open_fault *fault);

inline int64_t kel_raw_read(kel_raw_file file, char *buffer, size_t size) {
    DWORD n = 0;
    const DWORD asked = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, asked, &n, nullptr)) return -1;
    return n;
}

inline int64_t kel_raw_seek(kel_raw_file file, int64_t offset, int whence) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    const DWORD method = whence == RW_SEEK_CUR   ? FILE_CURRENT
                         : whence == RW_SEEK_END ? FILE_END
                                                 : FILE_BEGIN;
    LARGE_INTEGER now;
    if (!SetFilePointerEx(reinterpret_cast<HANDLE>(file), move, &now, method)) return -1;
    return now.QuadPart;
}

inline void kel_raw_close(kel_raw_file file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

#endif
