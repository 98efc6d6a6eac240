// The wide command line in UTF-8 (see program_args.h).
#include "program_args.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// Splits the process's wide command line, converts each argument to UTF-8 and points argc and argv
// at static storage. Both are written last, so an early return leaves the caller's values alone.
void utf8_command_line(int *argc, char ***argv) {
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    // Kept for the whole run, as main's own argv is.
    static std::vector<std::string> text;
    static std::vector<char *> pointers;
    text.assign(static_cast<size_t>(count), std::string());
    for (int i = 0; i < count; ++i) {
        // The -1 counts the terminator too: "ab" measures 3 bytes and is cut back to 2 below.
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        if (bytes <= 0) {
            LocalFree(wide);
            return;
        }
        text[i].resize(static_cast<size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &text[i][0], bytes, nullptr, nullptr);
        text[i].resize(static_cast<size_t>(bytes) - 1);  // the NUL
    }
    LocalFree(wide);
    pointers.clear();
    // Pointers are taken once every string has its final size, since resizing can move the text.
    for (std::string &t : text) pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
    *argc = count;
    *argv = pointers.data();
}
