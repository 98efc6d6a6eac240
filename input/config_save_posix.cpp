// Saving a configuration file on POSIX systems (Linux): putting the new text
// at a path so that everything a plain open for writing keeps is kept.
//
// The kernel follows links and decides permission: the file is opened for
// writing with the caller's effective ids, exactly as a plain open would.  A
// regular file is then replaced by a complete new file in its folder when the
// new file can be given all that the old one had (owner, group, mode and
// every extended attribute, ACLs included); where it cannot (other hard
// links, a mount point, a folder the saver cannot write, an owner or an
// attribute the saver cannot give) it is rewritten in place.  A device, a
// FIFO and whatever a /proc/*/fd link names are written through.
#include "config_save_parts_posix.h"
#include "descriptor_posix.h"
#include "kel_internal.h"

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
#include <cstdio>
#include <string>
#include <vector>

bool kel_save_unnamed_temporary = true;

namespace {

const int kNameTries = 100;
const time_t kStrayAge = 60;  // seconds; no save takes that long between create and rename

enum class Outcome { done, failed, in_place, named };

std::string folder_of(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string self_link(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes data at offset 0; *reached is how far the file was written, also
// when a write fails.
bool write_from_start(int fd, const char *data, size_t size, size_t *reached) {
    *reached = 0;
    while (*reached < size) {
        const ssize_t n = pwrite(fd, data + *reached, size - *reached, static_cast<off_t>(*reached));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        *reached += static_cast<size_t>(n);
    }
    return true;
}

bool write_and_sync(int fd, const std::string &text) {
    size_t reached;
    return write_from_start(fd, text.data(), text.size(), &reached) && fsync(fd) == 0;
}

bool read_all(int fd, std::string *contents) {
    char buffer[8192];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        contents->append(buffer, static_cast<size_t>(n));
        offset += n;
    }
}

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

// A device, a FIFO, or a file reached through a /proc/*/fd link, written as
// a plain open for writing would: emptied, then written.
int32_t write_through(int fd, bool regular, const std::string &text) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    if (regular && ftruncate(fd, 0) != 0) return -1;
    const char *data = text.data();
    for (size_t left = text.size(); left > 0;) {
        const ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// The file of fd opened again with flags: through /proc, or by path where
// there is no /proc, then only when path still names the same file.
int reopen(int fd, const struct stat &st, const char *path, int flags) {
    flags |= O_NOCTTY | O_CLOEXEC;
    int again = open(self_link(fd).c_str(), flags);
    if (again >= 0 || errno != ENOENT) return again;
    again = open(path, flags);
    struct stat now;
    if (again >= 0 && (fstat(again, &now) != 0 || !same_file(now, st))) {
        close(again);
        errno = ESTALE;
        return -1;
    }
    return again;
}

// The file rewritten through its own inode, which keeps everything about it.
// Between any two system calls the file loads as the old text or as the new
// one: a shorter text goes out padded with line ends (which the reader
// skips) to the old length in one write, and is cut to its length only then.
// On failure the written part is put back from the old contents.
int32_t rewrite_in_place(int fd, const struct stat &st, const char *path, const std::string &text) {
    Descriptor rw(reopen(fd, st, path, O_RDWR));
    if (rw.get() < 0) return -1;  // old contents that cannot be read could not be put back
    std::string old;
    if (!read_all(rw.get(), &old)) return -1;
    std::string padded = text;
    if (padded.size() < old.size()) padded.append(old.size() - text.size(), '\n');
    size_t reached = 0;
    if (write_from_start(rw.get(), padded.data(), padded.size(), &reached) && fsync(rw.get()) == 0 &&
        (padded.size() == text.size() ||
         (ftruncate(rw.get(), static_cast<off_t>(text.size())) == 0 && fsync(rw.get()) == 0)))
        return rw.close_checked() ? 0 : -1;
    size_t put_back = 0;
    const size_t changed = std::min(reached, old.size());
    const bool restored = write_from_start(rw.get(), old.data(), changed, &put_back) &&
                          (reached <= old.size() || ftruncate(rw.get(), static_cast<off_t>(old.size())) == 0) &&
                          fsync(rw.get()) == 0;
    if (!restored)
        kel_message("Kelmor: %s may hold part of a failed save: the old text could not be put back\n", path);
    return -1;
}

std::string temporary_name(const std::string &folder) {
    static unsigned counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint32_t seed = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec) * 2654435761u ^
                          static_cast<uint32_t>(getpid()) << 16 ^ ++counter * 40503u;
    return folder + "/" + kel_temporary_name(seed);
}

// Our temporaries left by a save that was killed between creating and
// renaming one: ours by name, a regular file of the effective user, and old
// enough that no save still running can own it.
void remove_strays(const std::string &folder) {
    const int dir_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return;
    DIR *dir = fdopendir(dir_fd);
    if (dir == nullptr) {
        close(dir_fd);
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent *entry = readdir(dir)) {
        if (!kel_is_temporary_name(entry->d_name)) continue;
        struct stat st;
        if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid() && now - st.st_mtime > kStrayAge)
            unlinkat(dir_fd, entry->d_name, 0);
    }
    closedir(dir);
}

std::vector<std::string> attribute_names(int fd, bool *ok) {
    std::vector<std::string> names;
    *ok = false;
    std::string list(256, '\0');
    ssize_t n;
    while ((n = flistxattr(fd, &list[0], list.size())) < 0 && errno == ERANGE) list.resize(list.size() * 4);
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
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && fremovexattr(to, name.c_str()) != 0)
            return false;
    std::string value;
    for (const std::string &name : wanted)
        if (!attribute_value(from, name, &value) || fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    return true;
}

// The old file's owner, group, attributes and mode on the new file, which
// was made 0600: it admits nobody beyond the old file's owner until it has
// the old file's owner and group.  The ACL goes on before the mode so that
// at no moment do the mode's group bits admit the owning group where the
// old ACL's mask did not; fchmod then sets the special bits and leaves the
// mask as the ACL had it.
Outcome take_over(int old_fd, const struct stat &old, int fd) {
    struct stat now;
    if (fstat(fd, &now) != 0) return Outcome::failed;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno == EPERM || errno == EINVAL ? Outcome::in_place : Outcome::failed;
    if (!copy_attributes(old_fd, fd)) return Outcome::in_place;
    if (fchmod(fd, old.st_mode & 07777) != 0) return Outcome::failed;
    // A set-group-id bit the saver may not give is dropped without an error.
    if (fstat(fd, &now) != 0) return Outcome::failed;
    return (now.st_mode & 07777) == (old.st_mode & 07777) ? Outcome::done : Outcome::in_place;
}

bool refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A new file without a name in folder (Linux), or -1.
int unnamed_file(const std::string &folder, mode_t mode, bool wanted) {
#ifdef O_TMPFILE
    if (wanted) return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    (void)wanted;
#endif
    errno = EOPNOTSUPP;
    return -1;
}

int named_file(const std::string &folder, mode_t mode, std::string *name) {
    for (int i = 0; i < kNameTries; ++i) {
        *name = temporary_name(folder);
        const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// A name in folder for a file without one.  A save killed after this and
// before the rename leaves that name behind, which a later save removes.
bool give_name(int fd, const std::string &folder, std::string *name) {
    for (int i = 0; i < kNameTries; ++i) {
        *name = temporary_name(folder);
        if (linkat(AT_FDCWD, self_link(fd).c_str(), AT_FDCWD, name->c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

void sync_folder(const std::string &folder) {
    Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
}

// The text in a new file beside target, renamed over it once complete and
// synced.  old_fd and old are the file replaced, or -1 and nullptr for a
// path where there is none.
Outcome replace_once(const std::string &target, int old_fd, const struct stat *old, const std::string &text,
                     bool try_unnamed) {
    const std::string folder = folder_of(target);
    // A new file gets what a plain open gives it (umask, the folder's default
    // ACL); the one that replaces a file is private until it has its owner.
    const mode_t mode = old == nullptr ? 0666 : 0600;
    std::string name;
    Descriptor fd(unnamed_file(folder, mode, try_unnamed));
    const bool unnamed = fd.get() >= 0;
    if (!unnamed) {
        if (refused(errno)) return Outcome::in_place;
        fd.reset(named_file(folder, mode, &name));
        if (fd.get() < 0) return refused(errno) ? Outcome::in_place : Outcome::failed;
    }
    Outcome outcome = old == nullptr ? Outcome::done : take_over(old_fd, *old, fd.get());
    if (outcome == Outcome::done && !write_and_sync(fd.get(), text)) outcome = Outcome::failed;
    if (outcome == Outcome::done && unnamed && !give_name(fd.get(), folder, &name))
        outcome = errno == ENOENT ? Outcome::named : Outcome::failed;  // no /proc to name it through
    if (!fd.close_checked() && outcome == Outcome::done) outcome = Outcome::failed;
    if (outcome == Outcome::done && std::rename(name.c_str(), target.c_str()) != 0)
        outcome = errno == EBUSY || errno == EXDEV ? Outcome::in_place : Outcome::failed;
    if (outcome != Outcome::done) {
        if (!name.empty()) unlink(name.c_str());
        return outcome;
    }
    sync_folder(folder);
    return Outcome::done;
}

Outcome replace(const std::string &target, int old_fd, const struct stat *old, const std::string &text) {
    remove_strays(folder_of(target));
    const Outcome outcome = replace_once(target, old_fd, old, text, kel_save_unnamed_temporary);
    return outcome == Outcome::named ? replace_once(target, old_fd, old, text, false) : outcome;
}

// The path of the file fd has open, as the kernel followed the links to it;
// false where there is no /proc or the name no longer leads to that file.
bool name_of_open_file(int fd, const struct stat &st, std::string *name) {
    std::string buffer(256, '\0');
    ssize_t n;
    while ((n = readlink(self_link(fd).c_str(), &buffer[0], buffer.size())) >= static_cast<ssize_t>(buffer.size()))
        buffer.resize(buffer.size() * 4);
    if (n <= 0 || buffer[0] != '/') return false;
    buffer.resize(static_cast<size_t>(n));
    struct stat now;
    if (stat(buffer.c_str(), &now) != 0 || !same_file(now, st)) return false;
    *name = buffer;
    return true;
}

int32_t save_regular(int fd, const struct stat &old, const char *path, const std::string &text) {
    std::string target;
    if (old.st_nlink > 1 || !name_of_open_file(fd, old, &target)) return rewrite_in_place(fd, old, path, text);
    switch (replace(target, fd, &old, text)) {
    case Outcome::done:
        return 0;
    case Outcome::in_place:
        return rewrite_in_place(fd, old, path, text);
    case Outcome::failed:
    case Outcome::named:
        break;
    }
    return -1;
}

}  // namespace

int32_t kel_replace_file(const char *path, const std::string &text) {
    // Without O_TRUNC nothing changes yet; a FIFO without a reader fails at
    // once instead of waiting for one.
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    Descriptor fd(open(path, flags));
    if (fd.get() < 0) {
        if (errno != ENOENT) return -1;
        struct stat st;
        if (lstat(path, &st) != 0) {
            if (errno != ENOENT) return -1;
            return replace(path, -1, nullptr, text) == Outcome::done ? 0 : -1;  // nothing there yet
        }
        if (!S_ISLNK(st.st_mode)) return -1;
        // A dangling link: its target is created, as a plain open creates it,
        // and then saved like any file.
        fd.reset(open(path, flags | O_CREAT, 0666));
        if (fd.get() < 0) return -1;
    }
    struct stat old;
    if (fstat(fd.get(), &old) != 0) return -1;
    if (!S_ISREG(old.st_mode) || through_fd_link(path))
        return write_through(fd.get(), S_ISREG(old.st_mode), text) == 0 && fd.close_checked() ? 0 : -1;
    return save_regular(fd.get(), old, path, text);
}

// The parts that the recorder's file shares (config_save_parts_posix.h).
std::string kel_save_folder_of(const std::string &path) { return folder_of(path); }
bool kel_save_through_fd_link(const char *path) { return through_fd_link(path); }
bool kel_save_name_of_open_file(int fd, const struct stat &st, std::string *name) {
    return name_of_open_file(fd, st, name);
}
void kel_save_remove_strays(const std::string &folder) { remove_strays(folder); }
int kel_save_named_temporary(const std::string &folder, mode_t mode, std::string *name) {
    return named_file(folder, mode, name);
}
int kel_save_take_over(int old_fd, const struct stat &old, int fd) {
    switch (take_over(old_fd, old, fd)) {
    case Outcome::done: return 0;
    case Outcome::in_place: return 1;
    default: return -1;
    }
}
bool kel_save_refused(int error) { return refused(error); }
void kel_save_sync_folder(const std::string &folder) { sync_folder(folder); }
