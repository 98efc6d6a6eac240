// A file descriptor that is closed on every path: the load and the save
// share it.  Internal to the library's POSIX files.
#ifndef KEL_DESCRIPTOR_POSIX_H
#define KEL_DESCRIPTOR_POSIX_H

#include <unistd.h>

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

#endif
