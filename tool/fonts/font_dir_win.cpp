// The fonts folders and the font file search on Windows.
//
// Fonts sit directly in the folder, so there is no walk into subfolders. A
// search collects a folder's names when it starts and orders them as NTFS
// lists them (letter case aside), so that every file system gives one order.
#include "font_dir_sys.h"
#include "font_search_list.h"
#include "font_discovery.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace {

std::string join(const std::string &dir, const char *name) {
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return dir + name;
    return dir + '\\' + name;
}

// The Windows folder, asked for again with a larger buffer while it does not fit.
int windows_dir(std::string &dir) {
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        const UINT length = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) return 0;
        if (length < buffer.size()) {
            dir.assign(buffer.data(), length);
            return 1;
        }
        buffer.resize(length + 1);  // the size it needs, its terminator included
    }
}

// The folder Windows 10 and later install fonts into for one user only.
int user_fonts_dir(std::string &dir) {
    PWSTR wide = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &wide) != S_OK) {
        CoTaskMemFree(wide);
        return 0;
    }
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> narrow(size > 0 ? size : 1);
    const bool ok = size > 0 && WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), size,
                                                    nullptr, nullptr) == size;
    CoTaskMemFree(wide);
    if (!ok) return 0;
    dir = join(narrow.data(), "Microsoft\\Windows\\Fonts");
    return 1;
}

// NTFS's order: names compared with ASCII letters folded to upper case.
bool listed_before(const std::string &a, const std::string &b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool is_regular(const WIN32_FIND_DATAA &found) {
    return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The names in dir matching "*.tt*", by the system's own wildcard rules.
void list_dir(const std::string &dir, std::vector<std::string> &names) {
    WIN32_FIND_DATAA found;
    const HANDLE handle = FindFirstFileA(join(dir, "*.tt*").c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) return;
    do {
        if (is_regular(found)) names.push_back(found.cFileName);
    } while (FindNextFileA(handle, &found));
    FindClose(handle);
}

}  // namespace

int font_dir(std::vector<std::string> &dirs) {
    dirs.clear();
    int found = 1;
    std::string dir;
    if (windows_dir(dir))
        dirs.push_back(join(dir, "Fonts"));
    else
        found = 0;
    if (user_fonts_dir(dir))
        dirs.push_back(dir);
    else
        found = 0;
    return found;
}

font_search *font_find_first(const std::vector<std::string> &dirs, std::string &path) {
    std::vector<std::string> paths;
    for (const std::string &dir : dirs) {
        std::vector<std::string> names;
        list_dir(dir, names);
        std::sort(names.begin(), names.end(), listed_before);
        for (const std::string &name : names) paths.push_back(join(dir, name.c_str()));
    }
    return font_search_over(std::move(paths), path);
}
