// Paths on Windows in the wide form of the W calls (path_win.cpp).
// Internal to the library's Windows files.
#ifndef KEL_PATH_WIN_H
#define KEL_PATH_WIN_H

#include <string>

// A path as given to the library (UTF-8, as SDL_RWFromFile takes it on
// Windows) in the wide form for the W calls: a full path, in the \\?\ form
// so that only the system's own limit applies to its length.  false, with
// "Kelmor: the path is not valid UTF-8\n", when it is not UTF-8.
bool kel_wide_path(const char *path, std::wstring *wide);

#endif
