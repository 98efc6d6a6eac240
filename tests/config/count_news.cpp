// See count_news.h.
#include "count_news.h"

#include <cstdlib>
#include <new>

bool counting_news = false;
long news = 0;

void *operator new(std::size_t size) {
    if (counting_news) ++news;
    void *p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
