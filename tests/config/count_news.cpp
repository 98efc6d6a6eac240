// See count_news.h.  Every form of new and delete is replaced, so that each
// pair meets the same malloc and free.
#include "count_news.h"

#include <cstdlib>
#include <new>

// False at start, so what the program allocates before a test sets it, static constructors
// included, stays out of news.
bool counting_news = false;
long news = 0;

namespace {
// The call is counted before malloc runs, so a failed request counts too. A size of 0 becomes 1
// because malloc(0) may return null, which the callers would take for a lack of memory.
void *allocate(std::size_t size) {
    if (counting_news) ++news;
    return std::malloc(size != 0 ? size : 1);
}
}  // namespace

void *operator new(std::size_t size) {
    void *p = allocate(size);
    // The plain forms may not return null, so they throw; the nothrow forms below hand the null
    // on.
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void *operator new[](std::size_t size) {
    void *p = allocate(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
