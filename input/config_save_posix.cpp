// The save's driver on POSIX systems (Linux): each step's system calls
// (config_save.h), on descriptors.
//
// The kernel follows links and decides permission: the file is opened for
// writing with the caller's effective ids, exactly as a plain open would.
// After that open no name is trusted.  The folder that holds the file is
// opened once (O_PATH) and checked to hold, under the file's name, the very
// file that was opened (its device and inode); every later step works
// relative to that folder's descriptor or on the files' own descriptors, so
// that a folder swapped for a link meanwhile by whoever may write above it
// changes nothing outside the folder the file was in.  Where the folder
// cannot be checked (no /proc to tell the file's name, another name in its
// place) the file is rewritten through its own descriptor.
#include "config_save.h"
#include "descriptor_posix.h"
#include "temporary_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct kel_save_files {
    std::string path;            // as the caller gave it
    Descriptor target;           // the file as opened for writing
    struct stat old {};          // its status at the open
    Descriptor folder;           // O_PATH: the folder that holds it, or the first save's
    std::string name;            // its name in that folder
    Descriptor rewrite;          // the target again, for reading and writing
    Descriptor temporary;        // the new file
    std::string temporary_name;  // its name in the folder, once it has one
    bool replacing = false;      // the new file takes the place of the target
};

namespace {

// The one byte locked: the last one a file can have, far past any text.
const off_t kLockByte = LLONG_MAX;

// How the library opens a file for writing: a FIFO without a reader fails at
// once instead of waiting for one.
const int kWriteFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

std::string self_link(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Whether resolving path goes through a /proc/*/fd link (/dev/stdout,
// /dev/fd/N): what such a link names belongs to someone else's open file.
bool through_fd_link(const char *path) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_MAGICLINKS;
    const long fd = syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
    if (fd >= 0) {
        close(static_cast<int>(fd));
        return false;
    }
    if (errno != ENOSYS) return errno == ELOOP;
#endif
    // An older kernel: the usual names of such links.
    const std::string p = path;
    return p.rfind("/dev/std", 0) == 0 || p.rfind("/dev/fd/", 0) == 0 || p.rfind("/proc/", 0) == 0;
}

// The opened file again with flags: through /proc, or by path where there
// is no /proc, then only when path still names the same file.
int reopen(const kel_save_files &f, int flags) {
    flags |= O_NOCTTY | O_CLOEXEC;
    int again = open(self_link(f.target.get()).c_str(), flags);
    if (again >= 0 || errno != ENOENT) return again;
    again = open(f.path.c_str(), flags);
    struct stat now;
    if (again >= 0 && (fstat(again, &now) != 0 || !same_file(now, f.old))) {
        close(again);
        errno = ESTALE;
        return -1;
    }
    return again;
}

// The path of the file fd has open, as the kernel followed the links to it;
// false where there is no /proc.
bool name_of_open_file(int fd, std::string *name) {
    std::string buffer(256, '\0');
    ssize_t n;
    while ((n = readlink(self_link(fd).c_str(), &buffer[0], buffer.size())) >=
           static_cast<ssize_t>(buffer.size()))
        buffer.resize(buffer.size() * 4);
    if (n <= 0 || buffer[0] != '/') return false;
    buffer.resize(static_cast<size_t>(n));
    *name = buffer;
    return true;
}

// path split at its last "/" into a folder and a name.
void split_path(const std::string &path, std::string *folder, std::string *name) {
    const size_t slash = path.find_last_of('/');
    *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> attribute_names(int fd, bool *ok) {
    std::vector<std::string> names;
    *ok = false;
    std::string list(256, '\0');
    ssize_t n;
    while ((n = flistxattr(fd, &list[0], list.size())) < 0 && errno == ERANGE)
        list.resize(list.size() * 4);
    if (n < 0) {
        *ok = errno == ENOTSUP;  // none can exist here
        return names;
    }
    for (size_t start = 0; start < static_cast<size_t>(n);) {
        const size_t end = list.find('\0', start);
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    *ok = true;
    return names;
}

bool attribute_value(int fd, const std::string &name, std::string *value) {
    value->assign(256, '\0');
    ssize_t n;
    while ((n = fgetxattr(fd, name.c_str(), &(*value)[0], value->size())) < 0 && errno == ERANGE)
        value->resize(value->size() * 4);
    if (n < 0) return false;
    value->resize(static_cast<size_t>(n));
    return true;
}

// Exactly the old file's extended attributes on the new one: each copied,
// and those the new file got from its folder (a default ACL) removed.
bool copy_attributes(int from, int to) {
    bool ok_old, ok_new;
    const std::vector<std::string> wanted = attribute_names(from, &ok_old);
    const std::vector<std::string> present = attribute_names(to, &ok_new);
    if (!ok_old || !ok_new) return false;
    for (const std::string &name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            fremovexattr(to, name.c_str()) != 0)
            return false;
    std::string value;
    for (const std::string &name : wanted)
        if (!attribute_value(from, name, &value) ||
            fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    return true;
}

// The folder open for reading (listing, syncing), from its O_PATH descriptor.
int folder_for_reading(const kel_save_files &f) {
    return openat(f.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

kel_save_files *kel_save_open(const char *path, kel_found *found) {
    kel_save_files *f = new kel_save_files;
    f->path = path;
    *found = kel_found::failed;
    // Without O_TRUNC nothing changes yet.
    f->target.reset(open(path, kWriteFlags));
    if (f->target.get() < 0) {
        if (errno != ENOENT) return f;
        struct stat st;
        if (lstat(path, &st) != 0) {
            if (errno == ENOENT) *found = kel_found::missing;  // nothing there yet
            return f;
        }
        if (!S_ISLNK(st.st_mode)) return f;
        // A dangling link: its target is made, as a plain open makes it,
        // and then saved like any file.
        f->target.reset(open(path, kWriteFlags | O_CREAT, 0666));
        if (f->target.get() < 0) return f;
    }
    if (fstat(f->target.get(), &f->old) != 0) return f;
    *found =
        S_ISREG(f->old.st_mode) && !through_fd_link(path) ? kel_found::regular : kel_found::through;
    return f;
}

void kel_save_close(kel_save_files *files) { delete files; }

int kel_save_try_lock(kel_save_files *files) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockByte;
    lock.l_len = 1;
    if (fcntl(files->target.get(), F_OFD_SETLK, &lock) == 0) return 1;
    // Held elsewhere, or a signal came; EINVAL: a kernel without open file
    // description locks, ENOLCK: a file system that keeps no locks.
    return errno == EAGAIN || errno == EACCES || errno == EINTR ? 0 : -1;
}

// A save that replaced the file took its last name: what became of the
// path itself does not count (a folder swapped for a link since the open
// must not lead the save to another folder's file).
bool kel_save_still_there(kel_save_files *files) {
    struct stat now;
    return fstat(files->target.get(), &now) == 0 && now.st_nlink > 0;
}

bool kel_save_hold_folder(kel_save_files *f) {
    std::string folder;
    if (f->target.get() < 0) {
        // A first save: the folder the path names, as a plain open that
        // makes the file resolves it.
        split_path(f->path, &folder, &f->name);
        if (f->name.empty() || f->name == "." || f->name == "..") return false;
        f->folder.reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        return f->folder.get() >= 0;
    }
    struct stat now, named;
    std::string where;
    if (fstat(f->target.get(), &now) != 0 || now.st_nlink != 1 ||
        !name_of_open_file(f->target.get(), &where))
        return false;
    split_path(where, &folder, &f->name);
    f->folder.reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The folder as it is now must hold the opened file under that name.
    if (f->folder.get() < 0 ||
        fstatat(f->folder.get(), f->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !same_file(named, f->old)) {
        f->folder.reset();
        return false;
    }
    f->replacing = true;
    return true;
}

bool kel_save_read_old(kel_save_files *files, std::string *old) {
    Descriptor in(reopen(*files, O_RDONLY));
    if (in.get() < 0) return false;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        old->append(buffer, static_cast<size_t>(n));
    }
}

kel_raw_file kel_save_rewrite_file(kel_save_files *files) {
    files->rewrite.reset(reopen(*files, O_RDWR));
    return files->rewrite.get();
}

kel_raw_file kel_save_through_file(kel_save_files *files, bool *regular) {
    *regular = S_ISREG(files->old.st_mode);
    const int fd = files->target.get();
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    return fd;
}

bool kel_save_end_writes(kel_save_files *files) {
    const bool rewrite_ok = files->rewrite.close_checked();
    return files->target.close_checked() && rewrite_ok;
}

void kel_save_list_temporaries(kel_save_files *files, std::vector<kel_folder_entry> *entries) {
    const int fd = folder_for_reading(*files);
    if (fd < 0) return;
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent *entry = readdir(dir)) {
        struct stat st;
        if (!kel_is_temporary_name(entry->d_name) ||
            fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entries->push_back({entry->d_name, S_ISREG(st.st_mode) && st.st_uid == geteuid(),
                            static_cast<int64_t>(now - st.st_mtime)});
    }
    closedir(dir);
}

void kel_save_remove_entry(kel_save_files *files, const std::string &name) {
    unlinkat(files->folder.get(), name.c_str(), 0);
}

kel_step kel_save_make_temporary(kel_save_files *f, const char *name) {
    // A new file gets what a plain open gives it (umask, the folder's default
    // ACL); the one that replaces a file is private until it has its owner.
    const mode_t mode = f->replacing ? 0600 : 0666;
    if (name == nullptr) {
#ifdef O_TMPFILE
        f->temporary.reset(openat(f->folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (f->temporary.get() >= 0) return kel_step::done;
        return refused(errno) ? kel_step::in_place : kel_step::no_name;
#else
        return kel_step::no_name;
#endif
    }
    f->temporary.reset(openat(f->folder.get(), name,
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                              mode));
    if (f->temporary.get() >= 0) {
        f->temporary_name = name;
        return kel_step::done;
    }
    return errno == EEXIST  ? kel_step::exists
           : refused(errno) ? kel_step::in_place
                            : kel_step::failed;
}

// The ACL goes on before the mode so that at no moment do the mode's group
// bits admit the owning group where the old ACL's mask did not; fchmod then
// sets the special bits and leaves the mask as the ACL had it.
kel_step kel_save_take_over(kel_save_files *f) {
    const int fd = f->temporary.get();
    const struct stat &old = f->old;
    struct stat now;
    if (fstat(fd, &now) != 0) return kel_step::failed;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno == EPERM || errno == EINVAL ? kel_step::in_place : kel_step::failed;
    if (!copy_attributes(f->target.get(), fd)) return kel_step::in_place;
    if (fchmod(fd, old.st_mode & 07777) != 0) return kel_step::failed;
    // A set-group-id bit the saver may not give is dropped without an error.
    if (fstat(fd, &now) != 0) return kel_step::failed;
    return (now.st_mode & 07777) == (old.st_mode & 07777) ? kel_step::done : kel_step::in_place;
}

kel_raw_file kel_save_temporary_file(kel_save_files *files) { return files->temporary.get(); }

kel_step kel_save_name_temporary(kel_save_files *f, const char *name) {
    if (linkat(AT_FDCWD, self_link(f->temporary.get()).c_str(), f->folder.get(), name,
               AT_SYMLINK_FOLLOW) == 0) {
        f->temporary_name = name;
        return kel_step::done;
    }
    return errno == EEXIST   ? kel_step::exists
           : errno == ENOENT ? kel_step::no_name
                             : kel_step::failed;
}

kel_step kel_save_close_temporary(kel_save_files *files) {
    return files->temporary.close_checked() ? kel_step::done : kel_step::failed;
}

kel_step kel_save_move_temporary(kel_save_files *f, bool first) {
    const int dir = f->folder.get();
    const char *from = f->temporary_name.c_str();
    int moved;
    if (!first) {
        moved = renameat(dir, from, dir, f->name.c_str());
    } else {
        // Only where nothing is yet; a file system without that flag gets a
        // second link made, which fails where there is a file, and then the
        // temporary's name removed.
        moved = renameat2(dir, from, dir, f->name.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            moved = linkat(dir, from, dir, f->name.c_str(), 0);
            if (moved == 0) unlinkat(dir, from, 0);
        }
    }
    if (moved == 0) {
        f->temporary_name.clear();
        return kel_step::done;
    }
    if (first && errno == EEXIST) return kel_step::again;
    return errno == EBUSY || errno == EXDEV ? kel_step::in_place : kel_step::failed;
}

void kel_save_remove_temporary(kel_save_files *f) {
    f->temporary.reset();
    if (!f->temporary_name.empty()) unlinkat(f->folder.get(), f->temporary_name.c_str(), 0);
    f->temporary_name.clear();
}

void kel_save_sync_folder(kel_save_files *files) {
    Descriptor dir(folder_for_reading(*files));
    if (dir.get() >= 0) fsync(dir.get());
}

bool kel_save_touch_temporary(kel_save_files *files) {
    return futimens(files->temporary.get(), nullptr) == 0;
}

kel_raw_file kel_save_temporary_again(kel_save_files *files) {
    return open(self_link(files->temporary.get()).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

std::string kel_save_why(const char *path) {
    const int error = errno;
    struct stat st;
    // Only the message looks at the name again.
    if (error == ENXIO && stat(path, &st) == 0 && S_ISFIFO(st.st_mode))
        return "no program reads the FIFO";
    return std::strerror(error);
}

uint32_t kel_save_seed(void) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec) * 2654435761u ^
           static_cast<uint32_t>(getpid()) << 16;
}

void kel_save_nap(void) {
    const timespec ten_ms = {0, 10 * 1000 * 1000};
    nanosleep(&ten_ms, nullptr);
}

int64_t kel_raw_write(kel_raw_file file, const char *data, size_t size) {
    for (;;) {
        const ssize_t n = write(static_cast<int>(file), data, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

int64_t kel_raw_write_at(kel_raw_file file, int64_t offset, const char *data, size_t size) {
    for (;;) {
        const ssize_t n = pwrite(static_cast<int>(file), data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

bool kel_raw_sync(kel_raw_file file) { return fsync(static_cast<int>(file)) == 0; }

bool kel_raw_cut(kel_raw_file file, int64_t size) {
    return ftruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0;
}

std::FILE *kel_raw_stream(kel_raw_file file) {
    Descriptor copy(fcntl(static_cast<int>(file), F_DUPFD_CLOEXEC, 0));
    std::FILE *stream = copy.get() < 0 ? nullptr : fdopen(copy.get(), "wb");
    if (stream != nullptr) copy.release();  // the stream's now
    return stream;
}
