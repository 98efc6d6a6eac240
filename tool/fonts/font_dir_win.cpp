// The fonts folders, the font file search and the face opening on Windows.
//
// Paths are UTF-8 inside the program and UTF-16 at the system's calls, so
// that a folder or file name outside the ANSI code page is found and opened
// like any other. FreeType's own file opening takes ANSI names, so faces are
// opened on a stream read through CreateFileW; SDL_ttf opens the chosen font
// by its UTF-8 path again for drawing.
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

std::wstring wide(const std::string &text) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        &out[0], n);
    return out;
}

// 0 when the text has no UTF-8 form (an unpaired surrogate in a file name).
int utf8(const wchar_t *text, std::string &out) {
    const int n =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return 0;
    std::vector<char> buffer(static_cast<size_t>(n));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, buffer.data(), n, nullptr,
                            nullptr) != n)
        return 0;
    out.assign(buffer.data());
    return 1;
}

// The shared Windows folder, also for a program that a Remote Desktop server
// would otherwise give a per-user one; asked for again with a larger buffer
// while it does not fit.
int windows_dir(std::string &dir) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const UINT length =
            GetSystemWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) return 0;
        if (length < buffer.size()) return utf8(buffer.data(), dir);
        buffer.resize(length + 1);  // the size it needs, its terminator included
    }
}

// The folder Windows 10 and later install fonts into for one user only.
int user_fonts_dir(std::string &dir) {
    PWSTR folder = nullptr;
    const bool found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder) == S_OK;
    std::string local;
    const bool ok = found && utf8(folder, local);
    CoTaskMemFree(folder);
    if (!ok) return 0;
    dir = join(local, "Microsoft\\Windows\\Fonts");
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

bool is_regular(const WIN32_FIND_DATAW &found) {
    return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The names in dir matching "*.tt*", by the system's own wildcard rules.
void list_dir(const std::string &dir, std::vector<std::string> &names) {
    WIN32_FIND_DATAW found;
    const HANDLE handle = FindFirstFileW(wide(join(dir, "*.tt*")).c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) return;
    do {
        std::string name;
        if (is_regular(found) && utf8(found.cFileName, name)) names.push_back(name);
    } while (FindNextFileW(handle, &found));
    FindClose(handle);
}

// FreeType's stream over a file handle: reads at an offset; a read of no
// bytes is a seek, which answers 0 when it succeeds.
unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char *buffer,
                          unsigned long count) {
    const HANDLE file = stream->descriptor.pointer;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return count == 0 ? 1 : 0;
    if (count == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(count), &got, nullptr)) return 0;
    return got;
}

// Called by FreeType when the face is done with, or when opening it failed.
void close_stream(FT_Stream stream) {
    CloseHandle(stream->descriptor.pointer);
    delete stream;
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

FT_Error font_open_face(FT_Library library, const std::string &path, FT_Face *face) {
    const std::wstring name = wide(path);
    if (name.empty()) return FT_Err_Cannot_Open_Resource;
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FT_Err_Cannot_Open_Resource;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart > 0x7fffffff) {
        CloseHandle(file);
        return FT_Err_Cannot_Open_Stream;
    }
    FT_Stream stream = new FT_StreamRec();
    stream->size = static_cast<unsigned long>(size.QuadPart);
    stream->descriptor.pointer = file;
    stream->read = read_stream;
    stream->close = close_stream;
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    return FT_Open_Face(library, &args, 0, face);
}
