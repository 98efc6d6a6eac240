// The spin lock over what the library shares with a thread (SDL's event
// thread, the device watch's).  Internal to the library.
#ifndef KEL_SPIN_LOCK_H
#define KEL_SPIN_LOCK_H

#include <atomic>

// Held for a few instructions, so a waiter only tries again.
class kel_spin_lock {
public:
    explicit kel_spin_lock(std::atomic_flag &flag) : flag_(flag) {
        // The holder lets go at once.
        while (flag_.test_and_set(std::memory_order_acquire)) continue;
    }
    ~kel_spin_lock() { flag_.clear(std::memory_order_release); }
    kel_spin_lock(const kel_spin_lock &) = delete;
    kel_spin_lock &operator=(const kel_spin_lock &) = delete;

private:
    std::atomic_flag &flag_;
};

#endif
