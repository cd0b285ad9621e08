#include "support/memory_release.hpp"

#include <cstdlib>  // defines __GLIBC__ when the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fernleaf {

void tune_allocator() {
#if defined(__GLIBC__)
  // malloc_trim(3) gives back the unused top of the main arena only, and the
  // small blocks a walk frees end up there in the other arenas.
  ::mallopt(M_ARENA_MAX, 1);
  // A fixed threshold also turns off its growth (mallopt(3)).
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void return_free_memory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace fernleaf
