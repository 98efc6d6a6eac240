// Where a recording is written on POSIX systems (Linux).  The file at the
// recording's path is judged as the save judges it (config_save_posix.cpp,
// through config_save_parts_posix.h): a regular file, or nothing there yet,
// is replaced by a temporary file beside it once the recording is whole; what
// the save rewrites in place is written in place from the start; a device, a
// FIFO and whatever a /proc/*/fd link names are written through.
#include "config_save_parts_posix.h"
#include "descriptor_posix.h"
#include "recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// While a recording is written beside its path: the temporary and the path
// it replaces (links followed), and the old file there, held open in case
// the temporary cannot be renamed over it; -1 for a path where there was
// none.  An empty temporary: the recording goes straight to its path.
std::string temporary;
std::string target;
int old_fd = -1;

void forget() {
    temporary.clear();
    target.clear();
    if (old_fd >= 0) close(old_fd);
    old_fd = -1;
}

std::FILE *stream_on(Descriptor &fd) {
    std::FILE *file = fdopen(fd.get(), "wb");
    if (file != nullptr) fd.release();
    return file;
}

// path itself, emptied when it is a regular file; writes wait as a plain
// open's would.
std::FILE *in_place(Descriptor &fd, bool regular) {
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
    if (regular && ftruncate(fd.get(), 0) != 0) return nullptr;
    return stream_on(fd);
}

// A temporary beside where, taking over what the old file has (old_file -1
// for none).  *refused when the save would rewrite in place instead.
std::FILE *beside(const std::string &where, int old_file, const struct stat *old, bool *refused) {
    *refused = false;
    const std::string folder = kel_save_folder_of(where);
    kel_save_remove_strays(folder);
    std::string name;
    // As the save's: a new file gets what a plain open gives it; one that
    // replaces a file is private until it has that file's owner.
    Descriptor fd(kel_save_named_temporary(folder, old == nullptr ? 0666 : 0600, &name));
    if (fd.get() < 0) {
        *refused = kel_save_refused(errno);
        return nullptr;
    }
    const int taken = old == nullptr ? 0 : kel_save_take_over(old_file, *old, fd.get());
    std::FILE *file = taken == 0 ? stream_on(fd) : nullptr;
    if (file == nullptr) {
        const int error = errno;
        fd.reset();
        unlink(name.c_str());
        errno = error;
        *refused = taken == 1;
        return nullptr;
    }
    temporary = name;
    target = where;
    return file;
}

// Copies the temporary's bytes into the old file: for a file that cannot be
// renamed over (a mount point).
bool copy_into_old() {
    Descriptor from(open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0 || ftruncate(old_fd, 0) != 0) return false;
    char buffer[16384];
    for (off_t at = 0;;) {
        const ssize_t n = read(from.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return fsync(old_fd) == 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = pwrite(old_fd, buffer + done, static_cast<size_t>(n - done), at);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
            at += w;
        }
    }
}

}  // namespace

std::FILE *kel_recording_file_open(const char *path) {
    forget();
    // Without O_TRUNC nothing changes yet; a FIFO without a reader fails at
    // once instead of waiting for one.
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    Descriptor fd(open(path, flags));
    bool refused = false;
    if (fd.get() < 0) {
        if (errno != ENOENT) return nullptr;
        struct stat st;
        if (lstat(path, &st) != 0) {
            if (errno != ENOENT) return nullptr;
            std::FILE *file = beside(path, -1, nullptr, &refused);
            if (file != nullptr || !refused) return file;
        } else if (!S_ISLNK(st.st_mode)) {
            errno = ENOENT;
            return nullptr;
        }
        // A dangling link, or a new file where none can be made beside it:
        // path is created as a plain open creates it (or refused as it is).
        fd.reset(open(path, flags | O_CREAT, 0666));
        if (fd.get() < 0) return nullptr;
    }
    struct stat old;
    if (fstat(fd.get(), &old) != 0) return nullptr;
    const bool regular = S_ISREG(old.st_mode);
    std::string where;
    if (!regular || kel_save_through_fd_link(path) || old.st_nlink > 1 ||
        !kel_save_name_of_open_file(fd.get(), old, &where))
        return in_place(fd, regular);
    std::FILE *file = beside(where, fd.get(), &old, &refused);
    if (file != nullptr) {
        old_fd = fd.release();
        return file;
    }
    return refused ? in_place(fd, true) : nullptr;
}

int kel_recording_file_refresh(std::FILE *file) {
    if (std::fflush(file) != 0) return -1;
    return temporary.empty() || futimens(fileno(file), nullptr) == 0 ? 0 : -1;
}

int kel_recording_file_finish(std::FILE *file) {
    bool ok = std::fflush(file) == 0;
    if (ok && !temporary.empty()) ok = fsync(fileno(file)) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    bool renamed = false;
    if (ok && !temporary.empty()) {
        renamed = std::rename(temporary.c_str(), target.c_str()) == 0;
        error = errno;
        if (renamed) {
            kel_save_sync_folder(kel_save_folder_of(target));
        } else if ((error == EBUSY || error == EXDEV) && old_fd >= 0) {
            // The save's road for a file that a rename cannot replace.
            ok = copy_into_old();
            error = errno;
        } else {
            ok = false;
        }
    }
    if (!temporary.empty() && !renamed) unlink(temporary.c_str());
    forget();
    errno = error;
    return ok ? 0 : -1;
}

void kel_recording_file_abandon(std::FILE *file) {
    const int error = errno;
    std::fclose(file);
    if (!temporary.empty()) unlink(temporary.c_str());
    forget();
    errno = error;
}
