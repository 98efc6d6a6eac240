// Where a recording is written on Windows: the same rule as on Linux.  The
// file at the recording's path is judged as the save judges it
// (config_save_win.cpp, through config_save_parts_win.h): a regular file of
// this user with one name, or nothing there yet, is replaced by a temporary
// file beside it once the recording is whole (ReplaceFileW); a file the
// save would rewrite in place (other hard links, a folder where no file can
// be made) and another user's file are written in place from the start; a
// device is written through.
#include "config_save_parts_win.h"
#include "handle_win.h"
#include "kel_internal.h"
#include "recording.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

const int kNameTries = 100;
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// While a recording is written beside its path: the temporary, the path it
// replaces and whether a file is there to replace.  An empty temporary: the
// recording goes straight to its path.
std::wstring temporary;
std::wstring target;
bool replaces;

void forget() {
    temporary.clear();
    target.clear();
    replaces = false;
}

// The system's reason as the C library names it, for the recorder's
// messages.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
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

std::FILE *failed(DWORD error) {
    errno = errno_of(error);
    return nullptr;
}

// A C stream on the handle, which it then owns.
std::FILE *stream_on(Handle &h) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h.get()), _O_WRONLY | _O_BINARY);
    if (fd < 0) return nullptr;
    h.release();
    std::FILE *file = _fdopen(fd, "wb");
    if (file == nullptr) _close(fd);
    return file;
}

// The file itself, emptied.
std::FILE *in_place(Handle &h) {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(h.get(), zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h.get()))
        return failed(GetLastError());
    return stream_on(h);
}

// A temporary beside where, with the kept attributes of the file it
// replaces (INVALID_FILE_ATTRIBUTES for none).  *refused when no file can
// be made there.
std::FILE *beside(const std::wstring &where, DWORD attributes, bool *refused) {
    *refused = false;
    const std::wstring folder = kel_save_folder_of(where);
    kel_save_remove_strays(folder);
    std::wstring name;
    Handle h;
    // Not shared: no other process opens it, nor removes it, while it is
    // written.
    for (int i = 0; i < kNameTries && !h.valid(); ++i) {
        name = kel_save_temporary_name(folder);
        h.reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = GetLastError();
        if (!h.valid() && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            *refused = kel_save_refused(error);
            return failed(error);
        }
    }
    if (!h.valid()) return failed(ERROR_FILE_EXISTS);
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kel_save_kept_attributes();
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = kept;
    if (kept != 0 && !SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic)) {
        h.reset();
        DeleteFileW(name.c_str());
        *refused = true;  // an attribute the new file cannot take
        return failed(ERROR_ACCESS_DENIED);
    }
    std::FILE *file = stream_on(h);
    if (file == nullptr) {
        h.reset();
        DeleteFileW(name.c_str());
        return nullptr;
    }
    temporary = name;
    target = where;
    replaces = attributes != INVALID_FILE_ATTRIBUTES;
    return file;
}

}  // namespace

std::FILE *kel_recording_file_open(const char *path) {
    forget();
    std::wstring wide;
    if (!kel_wide_path(path, &wide)) {
        errno = EINVAL;
        return nullptr;
    }
    // Opening for writing follows links and asks what writing asks: a
    // read-only file, a folder or a file the user may not change fails here.
    Handle h(kel_save_open_existing(wide, GENERIC_WRITE | READ_CONTROL));
    bool refused = false;
    if (!h.valid()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return failed(error);
        const DWORD at_path = GetFileAttributesW(wide.c_str());  // of the link itself, if one is there
        if (at_path == INVALID_FILE_ATTRIBUTES || (at_path & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            std::FILE *file = beside(wide, INVALID_FILE_ATTRIBUTES, &refused);
            if (file != nullptr || !refused) return file;
        }
        // A dangling link, or a new file where none can be made beside it:
        // made as a plain open makes it, or refused as it is.
        h.reset(CreateFileW(wide.c_str(), GENERIC_WRITE | READ_CONTROL, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.valid()) return failed(GetLastError());
    }
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return stream_on(h);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h.get(), &info)) return failed(GetLastError());
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return failed(ERROR_ACCESS_DENIED);
    const std::wstring where = kel_save_final_path(h.get());
    const std::string owner = kel_save_owner_of(h.get());
    // Another user's file keeps its owner only where it is written in place.
    if (where.empty() || info.nNumberOfLinks > 1 || (!owner.empty() && owner != kel_save_own_sid()))
        return in_place(h);
    std::FILE *file = beside(where, info.dwFileAttributes, &refused);
    if (file != nullptr) return file;  // h closes: the replace needs the old file without it
    return refused ? in_place(h) : nullptr;
}

int kel_recording_file_refresh(std::FILE *file) {
    if (std::fflush(file) != 0) return -1;
    if (temporary.empty()) return 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (SetFileTime(h, nullptr, nullptr, &now)) return 0;
    errno = errno_of(GetLastError());
    return -1;
}

int kel_recording_file_finish(std::FILE *file) {
    bool ok = std::fflush(file) == 0;
    int error = errno;
    if (ok && !temporary.empty() && !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
        ok = false;
        error = errno_of(GetLastError());
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !temporary.empty()) {
        SetLastError(0);
        ok = replaces ? kel_save_replace_with(target, temporary)
                      : MoveFileExW(temporary.c_str(), target.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!ok) error = errno_of(GetLastError());
    }
    if (!ok && !temporary.empty()) DeleteFileW(temporary.c_str());
    forget();
    errno = error;
    return ok ? 0 : -1;
}

void kel_recording_file_abandon(std::FILE *file) {
    const int error = errno;
    std::fclose(file);
    if (!temporary.empty()) DeleteFileW(temporary.c_str());
    forget();
    errno = error;
}
