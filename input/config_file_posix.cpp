// Configuration files on POSIX systems: opening one to load, and putting a
// saved text at a path in the way that suits what is there.
//
// A save never changes what kind of thing the path is or whom it belongs to:
// links are followed to the file they name, a device or FIFO is written as
// a plain open would write it, a file the user may not write is refused, and
// a file that cannot be replaced without losing its owner, its other names
// or its folder's permissions is rewritten in place.  Otherwise the text
// goes to a new file in the same folder that replaces the old one only when
// complete.
#include "kel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

bool kel_save_unnamed_temporary = true;

namespace {

const int kMaxLinks = 40;  // as the kernel's own limit on a path
const int kNameTries = 100;

// RAII for a descriptor that must be closed on every path.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    // Closes now and tells whether the close reported an error.
    bool close_checked() {
        const int fd = release();
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

std::string folder_of(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The path that path names once every symbolic link in its last part is
// followed, down to a file or to nothing (a dangling link names the file it
// would create).  false on a loop or an error other than "no such file".
bool follow_links(const char *path, std::string *target) {
    std::string current = path;
    for (int depth = 0; depth <= kMaxLinks; ++depth) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            *target = current;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
        }
        std::string link(static_cast<size_t>(st.st_size) + 1, '\0');
        ssize_t n;
        // A link's size may be reported as 0 or change under us: grow until
        // the whole value fits.
        while ((n = readlink(current.c_str(), &link[0], link.size())) >= static_cast<ssize_t>(link.size()))
            link.resize(link.size() * 2 + 64);
        if (n < 0) return false;
        link.resize(static_cast<size_t>(n));
        current = !link.empty() && link[0] == '/' ? link : folder_of(current) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

bool write_all(int fd, const char *data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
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

// A device, FIFO or other non-regular file: written as a plain open for
// writing would, except that a FIFO without a reader fails at once instead of
// waiting for one.
int32_t write_special(const std::string &target, const std::string &text) {
    Descriptor fd(open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return -1;
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    const char *data = text.data();
    for (size_t left = text.size(); left > 0;) {
        const ssize_t n = write(fd.get(), data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return fd.close_checked() ? 0 : -1;
}

// A regular file rewritten through its own inode, keeping its owner, mode
// and every other name.  The old contents are read first and put back when
// a write fails.
int32_t rewrite_in_place(const std::string &target, const std::string &text) {
    // Read and write: a file whose old contents cannot be read could not be
    // put back, so it is not written.
    Descriptor fd(open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return -1;
    std::string old;
    if (!read_all(fd.get(), &old)) return -1;
    if (write_all(fd.get(), text.data(), text.size(), 0) &&
        ftruncate(fd.get(), static_cast<off_t>(text.size())) == 0 && fsync(fd.get()) == 0)
        return fd.close_checked() ? 0 : -1;
    write_all(fd.get(), old.data(), old.size(), 0);
    if (ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0) fsync(fd.get());
    return -1;
}

// Six characters that no other save is likely to have picked.
std::string random_suffix() {
    static unsigned counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint32_t x = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec) * 2654435761u ^
                       static_cast<uint32_t>(getpid()) << 16 ^ ++counter * 40503u;
    return kel_temporary_suffix(x);
}

// A short name beside the target: ".kel" and six characters, far below any
// file-name limit whatever the target's own name.
std::string temporary_name(const std::string &folder) { return folder + "/.kel" + random_suffix(); }

enum class Outcome { done, failed, next_way, in_place };

// The old file's owner, group and mode on the new one.  When they cannot
// be given to it (another user's file, or a group the saver is not in) the
// file is not replaced at all but rewritten in place, which keeps them.
Outcome take_over_attributes(int fd, const struct stat *old) {
    if (old == nullptr) return Outcome::done;  // a new file: the open's mode and umask
    if (fchown(fd, old->st_uid, old->st_gid) != 0) {
        struct stat now;
        if (old->st_uid != geteuid() || fstat(fd, &now) != 0 || now.st_gid != old->st_gid)
            return Outcome::in_place;
    }
    // After fchown, which may clear set-id bits.
    return fchmod(fd, old->st_mode & 07777) == 0 ? Outcome::done : Outcome::failed;
}

bool write_and_sync(int fd, const std::string &text) {
    return write_all(fd, text.data(), text.size(), 0) && fsync(fd) == 0;
}

bool move_into_place(const std::string &temporary, const std::string &target) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void sync_folder(const std::string &folder) {
    Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
}

#ifdef O_TMPFILE
// Linux: the text goes into a file without a name, which gets one only once
// it is complete and synced and is renamed over the target at once, so that
// a save killed at any moment but that one leaves nothing behind.
Outcome replace_through_unnamed(const std::string &target, const struct stat *old,
                                const std::string &text) {
    const std::string folder = folder_of(target);
    Descriptor fd(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0) return Outcome::next_way;  // not supported here
    const Outcome attributes = take_over_attributes(fd.get(), old);
    if (attributes != Outcome::done) return attributes;
    if (!write_and_sync(fd.get(), text)) return Outcome::failed;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd.get());
    for (int i = 0; i < kNameTries; ++i) {
        const std::string temporary = temporary_name(folder);
        if (linkat(AT_FDCWD, self, AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (!fd.close_checked()) {
                unlink(temporary.c_str());
                return Outcome::failed;
            }
            if (!move_into_place(temporary, target)) return Outcome::failed;
            sync_folder(folder);
            return Outcome::done;
        }
        if (errno != EEXIST) return Outcome::next_way;  // e.g. no /proc
    }
    return Outcome::failed;
}
#else
Outcome replace_through_unnamed(const std::string &, const struct stat *, const std::string &) {
    return Outcome::next_way;
}
#endif

// Everywhere: a named temporary file beside the target, removed when the
// save fails.
Outcome replace_through_named(const std::string &target, const struct stat *old,
                              const std::string &text) {
    const std::string folder = folder_of(target);
    std::string temporary;
    Descriptor fd;
    for (int i = 0; i < kNameTries && fd.get() < 0; ++i) {
        temporary = temporary_name(folder);
        fd.reset(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        if (fd.get() < 0 && errno != EEXIST) return Outcome::failed;
    }
    if (fd.get() < 0) return Outcome::failed;
    Outcome outcome = take_over_attributes(fd.get(), old);
    if (outcome == Outcome::done && (!write_and_sync(fd.get(), text) || !fd.close_checked()))
        outcome = Outcome::failed;
    if (outcome != Outcome::done) {
        unlink(temporary.c_str());
        return outcome;
    }
    if (!move_into_place(temporary, target)) return Outcome::failed;
    sync_folder(folder);
    return Outcome::done;
}

}  // namespace

namespace {

// A buffered read stream over a descriptor: the reader's one-byte reads cost
// no system call each, and a failed read() returns -1 where SDL's stdio
// stream would return 0 as at the end of the file.
struct ReadStream {
    int fd = -1;
    size_t start = 0, end = 0;  // unread bytes of buffer
    bool failed = false;
    char buffer[8192];
};

ReadStream &read_stream_of(SDL_RWops *rw) { return *static_cast<ReadStream *>(rw->hidden.unknown.data1); }

int SDLCALL stream_read(SDL_RWops *rw, void *ptr, int size, int num) {
    if (size <= 0 || num <= 0) return 0;
    ReadStream &s = read_stream_of(rw);
    if (size == 1 && num == 1 && s.start < s.end) {
        // The reader's one byte at a time, straight from the buffer.
        *static_cast<char *>(ptr) = s.buffer[s.start++];
        return 1;
    }
    char *out = static_cast<char *>(ptr);
    const size_t wanted = static_cast<size_t>(size) * static_cast<size_t>(num);
    size_t got = 0;
    while (got < wanted && !s.failed) {
        if (s.start == s.end) {
            const ssize_t n = read(s.fd, s.buffer, sizeof s.buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) s.failed = true;
            if (n <= 0) break;
            s.start = 0;
            s.end = static_cast<size_t>(n);
        }
        const size_t take = std::min(s.end - s.start, wanted - got);
        std::memcpy(out + got, s.buffer + s.start, take);
        s.start += take;
        got += take;
    }
    // Whole objects only; an error with nothing read is reported as one.
    if (got == 0 && s.failed) return -1;
    return static_cast<int>(got / static_cast<size_t>(size));
}

int SDLCALL stream_seek(SDL_RWops *rw, int offset, int whence) {
    ReadStream &s = read_stream_of(rw);
    off_t target = offset;
    int from = SEEK_SET;
    if (whence == RW_SEEK_CUR) {
        from = SEEK_CUR;
        target -= static_cast<off_t>(s.end - s.start);  // the descriptor is ahead by the unread bytes
    } else if (whence == RW_SEEK_END) {
        from = SEEK_END;
    }
    const off_t now = lseek(s.fd, target, from);
    if (now < 0 || now > INT32_MAX) return -1;
    s.start = s.end = 0;
    s.failed = false;
    return static_cast<int>(now);
}

int SDLCALL stream_write(SDL_RWops *, const void *, int, int) { return 0; }  // read only

int SDLCALL stream_close(SDL_RWops *rw) {
    if (rw == nullptr) return 0;
    ReadStream *s = &read_stream_of(rw);
    close(s->fd);
    delete s;
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops *kel_open_regular_file(const char *path, int32_t *error) {
    // Non-blocking, so that opening a FIFO returns at once to be refused.
    // The flag may stay: it does not change how a regular file is read.
    Descriptor fd(open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = errno == ENOENT || errno == ENOTDIR ? KEL_LOAD_NO_FILE
                 : errno == ENOMEM                   ? KEL_LOAD_NO_MEMORY
                                                     : KEL_LOAD_UNREADABLE;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = KEL_LOAD_UNREADABLE;
        return nullptr;
    }
    SDL_RWops *rw = SDL_AllocRW();
    ReadStream *stream = rw != nullptr ? new (std::nothrow) ReadStream : nullptr;
    if (stream == nullptr) {
        if (rw != nullptr) SDL_FreeRW(rw);
        *error = KEL_LOAD_NO_MEMORY;
        return nullptr;
    }
    stream->fd = fd.release();
    rw->hidden.unknown.data1 = stream;
    rw->read = stream_read;
    rw->seek = stream_seek;
    rw->write = stream_write;
    rw->close = stream_close;
    return rw;
}

int32_t kel_replace_file(const char *path, const std::string &text) {
    std::string target;
    if (!follow_links(path, &target)) return -1;
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return -1;
    if (exists) {
        if (access(target.c_str(), W_OK) != 0) return -1;
        if (!S_ISREG(old.st_mode)) return write_special(target, text);
        if (old.st_nlink > 1 || access(folder_of(target).c_str(), W_OK) != 0)
            return rewrite_in_place(target, text);
    }
    const struct stat *previous = exists ? &old : nullptr;
    Outcome outcome = Outcome::next_way;
    if (kel_save_unnamed_temporary) outcome = replace_through_unnamed(target, previous, text);
    if (outcome == Outcome::next_way) outcome = replace_through_named(target, previous, text);
    if (outcome == Outcome::in_place) return rewrite_in_place(target, text);
    return outcome == Outcome::done ? 0 : -1;
}
