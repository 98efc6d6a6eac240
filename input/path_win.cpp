// Paths on Windows: a game hands the library the UTF-8 path it would hand
// SDL_RWFromFile, which SDL 1.2 for Windows converts from UTF-8 for
// CreateFileW.  The library does the same, and uses the W calls throughout.
#include "messages.h"
#include "path_win.h"

#include <windows.h>

#include <string>

namespace {

bool to_wide(const char *utf8, std::wstring *wide) {
    wide->clear();
    if (*utf8 == '\0') return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 0) return false;
    wide->resize(static_cast<size_t>(n));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &(*wide)[0], n) != n)
        return false;
    wide->resize(static_cast<size_t>(n) - 1);  // the terminator
    return true;
}

}  // namespace

bool kel_wide_path(const char *path, std::wstring *wide) {
    std::wstring given;
    if (!to_wide(path, &given)) {
        kel_message("Kelmor: the path is not valid UTF-8\n");
        return false;
    }
    for (wchar_t &c : given)
        if (c == L'/') c = L'\\';
    // Already a device or \\?\ path, or empty: the system takes it as it is.
    if (given.empty() || given.compare(0, 4, L"\\\\?\\") == 0 ||
        given.compare(0, 4, L"\\\\.\\") == 0) {
        *wide = given;
        return true;
    }
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (n == 0) {
            *wide = given;
            return true;
        }
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    // A full path in the \\?\ form passes MAX_PATH; a device name (NUL, COM1)
    // comes back as \\.\ and stays so.
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        *wide = L"\\\\?\\" + full;
    else if (full.compare(0, 2, L"\\\\") == 0 && full.compare(0, 4, L"\\\\.\\") != 0 &&
             full.compare(0, 4, L"\\\\?\\") != 0)
        *wide = L"\\\\?\\UNC\\" + full.substr(2);
    else
        *wide = full;
    return true;
}
