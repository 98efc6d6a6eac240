// The save's driver on Windows: each step's system calls (config_save.h).
//
// The file is opened for writing as a plain open would (links followed, a
// read-only file or a folder refused); a regular file is replaced by a
// complete new file in its folder through ReplaceFileW when that keeps what
// the old file had, and rewritten in place when it cannot: other hard links,
// a folder where no file can be made, an owner the saver cannot give.  A
// device is written through.
//
// ReplaceFileW and the calls around it take full paths, not handles.  What
// Windows can promise instead: the folder is held open without
// FILE_SHARE_DELETE for the whole save, after a check that it holds the
// opened file, so that the folder itself cannot be renamed or removed under
// the save and every path below stays the one checked.
#include "config_save.h"
#include "handle_win.h"
#include "path_win.h"
#include "temporary_names.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

struct kel_save_files {
    std::wstring wide;  // the path as given, in the full \\?\ form
    Handle target;      // the file as opened for writing
    BY_HANDLE_FILE_INFORMATION info{};
    std::string owner;  // its owner's security identifier
    Handle folder;      // held without FILE_SHARE_DELETE
    std::wstring folder_path;
    std::wstring target_path;  // the file's own full path, in that folder
    Handle rewrite;
    Handle temporary;
    std::wstring temporary_path;  // empty until made
    bool locked = false;
    bool replacing = false;
};

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What the new file takes over from the one it replaces; ReplaceFileW
// leaves the replacement's own attributes.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// The one byte locked, 2^63 - 1: Windows' locks are mandatory, so never a
// byte of the text, which the load must still read.
const DWORD kLockLow = 0xFFFFFFFFu, kLockHigh = 0x7FFFFFFFu;

HANDLE handle_of(kel_raw_file file) { return reinterpret_cast<HANDLE>(file); }
kel_raw_file raw_of(const Handle &h) {
    return h.valid() ? reinterpret_cast<kel_raw_file>(h.get()) : -1;
}

std::wstring folder_of(const std::wstring &path) {
    const size_t end = path.find_last_of(L'\\');
    return end == std::wstring::npos ? std::wstring(L".") : path.substr(0, end);
}

HANDLE open_existing(const std::wstring &path, DWORD access) {
    return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool same_file(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Whether path, opened now, is the file that info describes.
bool names_file(const std::wstring &path, const BY_HANDLE_FILE_INFORMATION &info) {
    Handle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION now;
    return h.valid() && GetFileInformationByHandle(h.get(), &now) && same_file(now, info);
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

// The folder as it is opened: a drive's root with its backslash, since
// "\\?\C:" alone is the volume.
std::wstring folder_to_open(const std::wstring &folder) {
    return !folder.empty() && folder.back() == L':' ? folder + L"\\" : folder;
}

// The folder held: listed and written in by others, never renamed or removed.
bool hold(kel_save_files *f, const std::wstring &folder) {
    f->folder_path = folder;
    f->folder.reset(CreateFileW(folder_to_open(folder).c_str(), FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return f->folder.valid();
}

// The opened file again with access, checked to be the same file.
HANDLE reopen(const kel_save_files &f, DWORD access) {
    HANDLE h = ReOpenFile(f.target.get(), access, kShareAll, 0);
    if (h != INVALID_HANDLE_VALUE) return h;
    Handle by_path(open_existing(f.target_path.empty() ? f.wide : f.target_path, access));
    BY_HANDLE_FILE_INFORMATION now;
    if (!by_path.valid() || !GetFileInformationByHandle(by_path.get(), &now) ||
        !same_file(now, f.info))
        return INVALID_HANDLE_VALUE;
    return by_path.release();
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
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return std::string();
    std::string sid;
    if (owner != nullptr && IsValidSid(owner))
        sid.assign(static_cast<const char *>(owner), GetLengthSid(owner));
    LocalFree(descriptor);
    return sid;
}

std::wstring in_folder(const kel_save_files &f, const char *name) {
    const std::string ascii = name;  // temporary names are ASCII
    return f.folder_path + L"\\" + std::wstring(ascii.begin(), ascii.end());
}

bool refused(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

// ReplaceFileW, its partial failures taken back: on return the old file is
// at target, unchanged, or replaced by the new one; or, when even taking
// back failed, the old file is at backup and *keep tells the caller to
// leave the new one too.
kel_step replace_with(const std::wstring &target, const std::wstring &temporary,
                      const std::wstring &backup, bool *keep) {
    *keep = false;
    if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        DeleteFileW(backup.c_str());
        return kel_step::done;
    }
    switch (GetLastError()) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The old file went to the backup name and the new one could not
        // take its place: the old file back.
        *keep = !MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        break;
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:  // the old file still has its name
    case ERROR_UNABLE_TO_REMOVE_REPLACED:   // nothing was moved
    default:
        break;
    }
    return kel_step::failed;
}

// A system error as the C library names it.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_SHARING_VIOLATION:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

// The lock goes before the target's handle does.
void unlock(kel_save_files *f) {
    if (!f->locked) return;
    OVERLAPPED at{};
    at.Offset = kLockLow;
    at.OffsetHigh = kLockHigh;
    UnlockFileEx(f->target.get(), 0, 1, 0, &at);
    f->locked = false;
}

}  // namespace

kel_save_files *kel_save_open(const char *path, kel_found *found) {
    kel_save_files *f = new kel_save_files;
    *found = kel_found::failed;
    if (!kel_wide_path(path, &f->wide)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);  // for kel_save_why
        return f;
    }
    // Opening for writing follows links and asks what writing asks: a
    // read-only file, a folder or a file the user may not change fails here.
    f->target.reset(open_existing(f->wide, GENERIC_WRITE | READ_CONTROL));
    if (!f->target.valid()) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return f;  // a missing folder included
        // Of the link itself, if one is there.
        const DWORD at_path = GetFileAttributesW(f->wide.c_str());
        if (at_path == INVALID_FILE_ATTRIBUTES || (at_path & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            *found = kel_found::missing;
            return f;
        }
        // A dangling link: its target is made, as a plain open makes it.
        f->target.reset(CreateFileW(f->wide.c_str(), GENERIC_WRITE | READ_CONTROL, kShareAll,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f->target.valid()) return f;
    }
    if (GetFileType(f->target.get()) != FILE_TYPE_DISK) {
        *found = kel_found::through;
        return f;
    }
    if (!GetFileInformationByHandle(f->target.get(), &f->info) ||
        (f->info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return f;
    f->owner = owner_of(f->target.get());
    *found = kel_found::regular;
    return f;
}

void kel_save_close(kel_save_files *f) {
    unlock(f);
    delete f;
}

int kel_save_try_lock(kel_save_files *f) {
    OVERLAPPED at{};
    at.Offset = kLockLow;
    at.OffsetHigh = kLockHigh;
    if (LockFileEx(f->target.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &at)) {
        f->locked = true;
        return 1;
    }
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? 0 : -1;
}

bool kel_save_still_there(kel_save_files *f) { return names_file(f->wide, f->info); }

bool kel_save_hold_folder(kel_save_files *f) {
    if (!f->target.valid()) {
        if (!hold(f, folder_of(f->wide))) return false;
        f->target_path = f->wide;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION now;
    if (!GetFileInformationByHandle(f->target.get(), &now) || now.nNumberOfLinks != 1) return false;
    const std::wstring target = final_path(f->target.get());
    if (target.empty() || !hold(f, folder_of(target))) return false;
    // The folder held is the one whose path was taken, and it holds the
    // opened file under that path.
    if (final_path(f->folder.get()) != folder_to_open(f->folder_path) ||
        !names_file(target, f->info)) {
        f->folder.reset();
        return false;
    }
    f->target_path = target;
    f->replacing = true;
    return true;
}

bool kel_save_read_old(kel_save_files *f, std::string *old) {
    Handle in(reopen(*f, GENERIC_READ));
    if (!in.valid()) return false;
    char buffer[8192];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr)) return false;
        if (n == 0) return true;
        old->append(buffer, n);
    }
}

kel_raw_file kel_save_rewrite_file(kel_save_files *f) {
    f->rewrite.reset(reopen(*f, GENERIC_READ | GENERIC_WRITE));
    return raw_of(f->rewrite);
}

kel_raw_file kel_save_through_file(kel_save_files *f, bool *regular) {
    *regular = false;  // only what is no disk file is written through here
    return raw_of(f->target);
}

bool kel_save_end_writes(kel_save_files *f) {
    const bool rewrite_ok = f->rewrite.close_checked();
    unlock(f);
    return f->target.close_checked() && rewrite_ok;
}

void kel_save_list_temporaries(kel_save_files *f, std::vector<kel_folder_entry> *entries) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((f->folder_path + L"\\.kel*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::string me = own_sid();
    FILETIME now_time;
    GetSystemTimeAsFileTime(&now_time);
    const uint64_t now =
        (static_cast<uint64_t>(now_time.dwHighDateTime) << 32) | now_time.dwLowDateTime;
    do {
        std::string narrow;
        for (const wchar_t *c = found.cFileName; *c != L'\0'; ++c)
            narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
        if (!kel_is_temporary_name(narrow.c_str())) continue;
        const uint64_t written =
            (static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
            found.ftLastWriteTime.dwLowDateTime;
        bool ours = false;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            !me.empty()) {
            Handle h(CreateFileW((f->folder_path + L"\\" + found.cFileName).c_str(), READ_CONTROL,
                                 kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr));
            ours = h.valid() && owner_of(h.get()) == me;
        }
        const int64_t age = now > written ? static_cast<int64_t>((now - written) / 10000000u) : 0;
        entries->push_back({narrow, ours, age});
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void kel_save_remove_entry(kel_save_files *f, const std::string &name) {
    DeleteFileW(in_folder(*f, name.c_str()).c_str());
}

kel_step kel_save_make_temporary(kel_save_files *f, const char *name) {
    if (name == nullptr) return kel_step::no_name;  // Windows has no unnamed files
    const std::wstring path = in_folder(*f, name);
    f->temporary.reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (f->temporary.valid()) {
        f->temporary_path = path;
        return kel_step::done;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return kel_step::exists;
    return refused(error) ? kel_step::in_place : kel_step::failed;
}

// ReplaceFileW gives the new file the saver as owner: another user's file
// keeps its owner only where the saver may give it.
kel_step kel_save_take_over(kel_save_files *f) {
    if (!f->owner.empty() && f->owner != own_sid() &&
        SetNamedSecurityInfoW(&f->temporary_path[0], SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                              const_cast<char *>(f->owner.data()), nullptr, nullptr,
                              nullptr) != ERROR_SUCCESS)
        return kel_step::in_place;
    return kel_step::done;
}

kel_raw_file kel_save_temporary_file(kel_save_files *f) { return raw_of(f->temporary); }

kel_step kel_save_name_temporary(kel_save_files *, const char *) {
    return kel_step::failed;
}  // never unnamed

// The old file's attributes go on once the new file is written and closed.
kel_step kel_save_close_temporary(kel_save_files *f) {
    if (!f->temporary.close_checked()) return kel_step::failed;
    const DWORD kept = f->info.dwFileAttributes & kKeptAttributes;
    if (f->replacing && kept != 0 && !SetFileAttributesW(f->temporary_path.c_str(), kept))
        return kel_step::in_place;  // an attribute the new file cannot take
    return kel_step::done;
}

kel_step kel_save_move_temporary(kel_save_files *f, bool first) {
    if (first) {
        // Only where nothing is yet.
        if (MoveFileExW(f->temporary_path.c_str(), f->target_path.c_str(),
                        MOVEFILE_WRITE_THROUGH)) {
            f->temporary_path.clear();
            return kel_step::done;
        }
        const DWORD error = GetLastError();
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? kel_step::again
                                                                           : kel_step::failed;
    }
    const std::wstring backup = in_folder(*f, kel_temporary_name(kel_save_seed()).c_str());
    bool keep = false;
    const kel_step step = replace_with(f->target_path, f->temporary_path, backup, &keep);
    if (step == kel_step::done || keep) f->temporary_path.clear();
    return step;
}

void kel_save_remove_temporary(kel_save_files *f) {
    f->temporary.reset();
    if (!f->temporary_path.empty()) DeleteFileW(f->temporary_path.c_str());
    f->temporary_path.clear();
}

void kel_save_sync_folder(kel_save_files *) {}  // MOVEFILE_WRITE_THROUGH and ReplaceFileW see to it

bool kel_save_touch_temporary(kel_save_files *f) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return SetFileTime(f->temporary.get(), nullptr, nullptr, &now) != 0;
}

kel_raw_file kel_save_temporary_again(kel_save_files *) { return -1; }

std::string kel_save_why(const char *path) {
    const DWORD error = GetLastError();
    if (error == ERROR_NO_UNICODE_TRANSLATION) return "the path is not valid UTF-8";
    // Only the message looks at the name again; the path is valid UTF-8
    // here, or kel_save_open said otherwise.
    std::wstring wide;
    const DWORD attributes =
        kel_wide_path(path, &wide) ? GetFileAttributesW(wide.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::strerror(EISDIR);
    return std::strerror(errno_of(error));
}

uint32_t kel_save_seed(void) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint32_t>(now.QuadPart) ^
           static_cast<uint32_t>(now.QuadPart >> 32) * 2654435761u ^
           static_cast<uint32_t>(GetCurrentProcessId()) << 16;
}

void kel_save_nap(void) { Sleep(10); }

int64_t kel_raw_write(kel_raw_file file, const char *data, size_t size) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(handle_of(file), data, chunk, &n, nullptr)) return -1;
    return n;
}

int64_t kel_raw_write_at(kel_raw_file file, int64_t offset, const char *data, size_t size) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (!SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN)) return -1;
    return kel_raw_write(file, data, size);
}

bool kel_raw_sync(kel_raw_file file) { return FlushFileBuffers(handle_of(file)) != 0; }

bool kel_raw_cut(kel_raw_file file, int64_t size) {
    LARGE_INTEGER at;
    at.QuadPart = size;
    return SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN) &&
           SetEndOfFile(handle_of(file));
}

std::FILE *kel_raw_stream(kel_raw_file file) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    const HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, handle_of(file), self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        errno = errno_of(GetLastError());
        return nullptr;
    }
    Handle owned(copy);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(owned.get()), _O_WRONLY | _O_BINARY);
    if (fd < 0) return nullptr;
    owned.release();  // the descriptor's now
    std::FILE *stream = _fdopen(fd, "wb");
    if (stream == nullptr) _close(fd);
    return stream;
}
