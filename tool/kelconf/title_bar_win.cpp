// The title bar through the ANSI code page (see title_bar.h).
#include "title_bar.h"

#include <windows.h>

#include <string>

bool title_bar_shows(const char *text) {
    // A system whose ANSI code page is UTF-8 holds every character.
    if (GetACP() == CP_UTF8) return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &wide[0], n) != n)
        return false;
    // No best fit: "é" shown as "e" on a Japanese system is not the title.
    BOOL defaulted = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr,
                                          0, nullptr, &defaulted);
    return bytes > 0 && !defaulted;
}
