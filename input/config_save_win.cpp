// Saving a configuration file on Windows: the same rule as on Linux.  The
// file is opened for writing as a plain open would (links followed, a
// read-only file or a folder refused); a regular file is replaced by a
// complete new file in its folder through ReplaceFileW when that keeps what
// the old file had, and rewritten in place when it cannot: other hard links,
// a folder where no file can be made, an owner the saver cannot give.  A
// device is written through.
#include "config_save_parts_win.h"
#include "handle_win.h"
#include "kel_internal.h"

#include <aclapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

// Windows has no unnamed files: the named temporary file is the one way.
bool kel_save_unnamed_temporary = true;

namespace {

const int kNameTries = 100;
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What the new file takes over from the one it replaces; ReplaceFileW
// leaves the replacement's own attributes.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
const uint64_t kStrayAge = 60ull * 10000000ull;  // a minute in 100 ns steps

enum class Outcome { done, failed, in_place };

std::wstring folder_of(const std::wstring &path) {
    const size_t end = path.find_last_of(L'\\');
    return end == std::wstring::npos ? std::wstring(L".") : path.substr(0, end);
}

HANDLE open_existing(const std::wstring &path, DWORD access) {
    return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Writes data at offset 0; *reached is how far it got, also on failure.
bool write_from_start(HANDLE h, const char *data, size_t size, size_t *reached) {
    *reached = 0;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) return false;
    while (*reached < size) {
        const size_t left = size - *reached;
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!WriteFile(h, data + *reached, chunk, &n, nullptr) || n == 0) return false;
        *reached += n;
    }
    return true;
}

bool read_all(HANDLE h, std::string *contents) {
    char buffer[8192];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) return false;
        if (n == 0) return true;
        contents->append(buffer, n);
    }
}

bool cut_at(HANDLE h, size_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

// As on Linux: between any two calls the file loads as the old text or the
// new one; a shorter text is padded with line ends to the old length and
// cut only after.  The written part is put back on failure.
int32_t rewrite_in_place(const std::wstring &target, const char *path, const std::string &text) {
    Handle h(open_existing(target, GENERIC_READ | GENERIC_WRITE));
    if (!h.valid()) return -1;
    std::string old;
    if (!read_all(h.get(), &old)) return -1;
    std::string padded = text;
    if (padded.size() < old.size()) padded.append(old.size() - text.size(), '\n');
    size_t reached = 0;
    if (write_from_start(h.get(), padded.data(), padded.size(), &reached) && FlushFileBuffers(h.get()) &&
        (padded.size() == text.size() || (cut_at(h.get(), text.size()) && FlushFileBuffers(h.get()))))
        return h.close_checked() ? 0 : -1;
    size_t put_back = 0;
    const bool restored = write_from_start(h.get(), old.data(), std::min(reached, old.size()), &put_back) &&
                          (reached <= old.size() || cut_at(h.get(), old.size())) && FlushFileBuffers(h.get());
    if (!restored)
        kel_message("Kelmor: %s may hold part of a failed save: the old text could not be put back\n", path);
    return -1;
}

// The security identifier of the process's user, or empty.
std::string own_sid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::string();
    alignas(8) char buffer[256];
    DWORD size = 0;
    std::string sid;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
        const PSID user = reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid;
        sid.assign(static_cast<const char *>(user), GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}

// The owner of an open file as a security identifier's bytes; empty when
// the system does not tell.
std::string owner_of(HANDLE h) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return std::string();
    std::string sid;
    if (owner != nullptr && IsValidSid(owner)) sid.assign(static_cast<const char *>(owner), GetLengthSid(owner));
    LocalFree(descriptor);
    return sid;
}

std::wstring temporary_name(const std::wstring &folder) {
    static unsigned counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const uint32_t seed = static_cast<uint32_t>(now.QuadPart) ^
                          static_cast<uint32_t>(now.QuadPart >> 32) * 2654435761u ^
                          static_cast<uint32_t>(GetCurrentProcessId()) << 16 ^ ++counter * 40503u;
    const std::string name = kel_temporary_name(seed);  // ASCII
    return folder + L"\\" + std::wstring(name.begin(), name.end());
}

// Strays of saves killed between making a temporary file and moving it:
// ours by name, a plain file of this user, a minute old.
void remove_strays(const std::wstring &folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\.kel*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::string me = own_sid();
    FILETIME now_time;
    GetSystemTimeAsFileTime(&now_time);
    const uint64_t now = (static_cast<uint64_t>(now_time.dwHighDateTime) << 32) | now_time.dwLowDateTime;
    do {
        std::string narrow;
        for (const wchar_t *c = found.cFileName; *c != L'\0'; ++c)
            narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
        const uint64_t written =
            (static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        if (!kel_is_temporary_name(narrow.c_str()) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
            now < written || now - written <= kStrayAge || me.empty())
            continue;
        const std::wstring stray = folder + L"\\" + found.cFileName;
        bool ours;
        {
            Handle h(CreateFileW(stray.c_str(), READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
            ours = h.valid() && owner_of(h.get()) == me;
        }
        if (ours) DeleteFileW(stray.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool refused(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

// ReplaceFileW, its partial failures taken back: on return the old file is
// at target, unchanged, or replaced by the new one.
Outcome replace_with(const std::wstring &target, const std::wstring &temporary, const std::wstring &backup) {
    if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        DeleteFileW(backup.c_str());
        return Outcome::done;
    }
    switch (GetLastError()) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The old file went to the backup name and the new one could not
        // take its place: the old file back.
        if (!MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return Outcome::failed;
        break;
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:  // the old file still has its name
    case ERROR_UNABLE_TO_REMOVE_REPLACED:   // nothing was moved
    default:
        break;
    }
    DeleteFileW(temporary.c_str());
    return Outcome::failed;
}

// The text in a new file beside target, put in its place when complete.
// attributes are the old file's, or INVALID_FILE_ATTRIBUTES for none.
Outcome replace(const std::wstring &target, DWORD attributes, const std::string &owner, const std::string &text) {
    const std::wstring folder = folder_of(target);
    remove_strays(folder);
    std::wstring temporary;
    Handle h;
    for (int i = 0; i < kNameTries && !h.valid(); ++i) {
        temporary = temporary_name(folder);
        h.reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = GetLastError();
        if (!h.valid() && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return refused(error) ? Outcome::in_place : Outcome::failed;
    }
    if (!h.valid()) return Outcome::failed;
    Outcome outcome = Outcome::done;
    // ReplaceFileW gives the new file the saver as owner: another user's
    // file keeps its owner only where the saver may give it.
    if (!owner.empty() && owner != own_sid() &&
        SetNamedSecurityInfoW(&temporary[0], SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                              const_cast<char *>(owner.data()), nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        outcome = Outcome::in_place;
    size_t reached = 0;
    if (outcome == Outcome::done &&
        (!write_from_start(h.get(), text.data(), text.size(), &reached) || !FlushFileBuffers(h.get())))
        outcome = Outcome::failed;
    if (!h.close_checked() && outcome == Outcome::done) outcome = Outcome::failed;
    if (outcome == Outcome::done && attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKeptAttributes) != 0 &&
        !SetFileAttributesW(temporary.c_str(), attributes & kKeptAttributes))
        outcome = Outcome::in_place;  // an attribute the new file cannot take
    if (outcome != Outcome::done) {
        DeleteFileW(temporary.c_str());
        return outcome;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Outcome::done;
        DeleteFileW(temporary.c_str());
        return Outcome::failed;
    }
    return replace_with(target, temporary, temporary_name(folder));
}

// The path the open handle names once links are followed (a \\?\ path);
// empty when the system cannot tell.
std::wstring final_path(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, &path[0], static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);  // n is the size needed, terminator included
    }
}

int32_t write_through(HANDLE h, const std::string &text) {
    const char *data = text.data();
    for (size_t left = text.size(); left > 0;) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!WriteFile(h, data, chunk, &n, nullptr) || n == 0) return -1;
        data += n;
        left -= n;
    }
    return 0;
}

}  // namespace

int32_t kel_replace_file(const char *path, const std::string &text) {
    std::wstring wide;
    if (!kel_wide_path(path, &wide)) return -1;
    // Opening for writing follows links and asks what writing asks: a
    // read-only file, a folder or a file the user may not change fails here.
    Handle h(open_existing(wide, GENERIC_WRITE | READ_CONTROL));
    if (!h.valid()) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return -1;  // a missing folder included
        const DWORD at_path = GetFileAttributesW(wide.c_str());  // of the link itself, if one is there
        if (at_path == INVALID_FILE_ATTRIBUTES || (at_path & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return replace(wide, INVALID_FILE_ATTRIBUTES, std::string(), text) == Outcome::done ? 0 : -1;
        // A dangling link: its target is made, as a plain open makes it.
        h.reset(CreateFileW(wide.c_str(), GENERIC_WRITE | READ_CONTROL, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.valid()) return -1;
    }
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return write_through(h.get(), text) == 0 && h.close_checked() ? 0 : -1;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h.get(), &info)) return -1;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return -1;
    const std::wstring target = final_path(h.get());
    const std::string owner = owner_of(h.get());
    h.reset();  // the replace needs the old file without this handle on it
    if (target.empty() || info.nNumberOfLinks > 1) return rewrite_in_place(target.empty() ? wide : target, path, text);
    switch (replace(target, info.dwFileAttributes, owner, text)) {
    case Outcome::done:
        return 0;
    case Outcome::in_place:
        return rewrite_in_place(target, path, text);
    case Outcome::failed:
        break;
    }
    return -1;
}

// The parts that the recorder's file shares (config_save_parts_win.h).
std::wstring kel_save_folder_of(const std::wstring &path) { return folder_of(path); }
HANDLE kel_save_open_existing(const std::wstring &path, DWORD access) { return open_existing(path, access); }
std::wstring kel_save_final_path(HANDLE h) { return final_path(h); }
std::string kel_save_owner_of(HANDLE h) { return owner_of(h); }
std::string kel_save_own_sid() { return own_sid(); }
std::wstring kel_save_temporary_name(const std::wstring &folder) { return temporary_name(folder); }
void kel_save_remove_strays(const std::wstring &folder) { remove_strays(folder); }
bool kel_save_refused(DWORD error) { return refused(error); }
DWORD kel_save_kept_attributes() { return kKeptAttributes; }
bool kel_save_replace_with(const std::wstring &target, const std::wstring &temporary) {
    return replace_with(target, temporary, temporary_name(folder_of(target))) == Outcome::done;
}
