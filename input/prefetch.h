// Hints to fetch memory ahead of its use, where the compiler has them (GCC
// and Clang's __builtin_prefetch); with any other compiler they do nothing.
// Neither changes a result.  Internal to the library.
#ifndef KEL_PREFETCH_H
#define KEL_PREFETCH_H

#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
#define KEL_HAS_PREFETCH 1
#endif
#elif defined(__GNUC__)
#define KEL_HAS_PREFETCH 1
#endif

// Ahead of a read of what p points at.
inline void kel_prefetch(const void *p) {
#ifdef KEL_HAS_PREFETCH
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Ahead of a write to what p points at.
inline void kel_prefetch_for_write(const void *p) {
#ifdef KEL_HAS_PREFETCH
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
}

#endif
