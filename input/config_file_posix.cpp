// Configuration files on POSIX systems: opening one to load.  Saving is in
// config_save_posix.cpp.
#include "kel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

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

}  // namespace

SDL_RWops *kel_open_regular_file(const char *path) {
    // Non-blocking, so that opening a FIFO returns at once to be refused.
    // The flag may stay: it does not change how a regular file is read.
    Descriptor fd(open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return nullptr;
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    FILE *file = fdopen(fd.get(), "rb");
    if (file == nullptr) return nullptr;
    fd.release();
    SDL_RWops *stream = SDL_RWFromFP(file, 1);
    if (stream == nullptr) std::fclose(file);
    return stream;
}
