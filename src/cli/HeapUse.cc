#include "cli/HeapUse.h"

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/AddressSanitizer.h"
#ifdef SYNTHOR_ASAN
// The sanitizer's runtime exports its allocator's count (GCC ships no header declaring it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace synthor::cli {

std::size_t heapInUse() {
#if defined(SYNTHOR_ASAN)
  // The sanitizer's allocator stands in for the C library's, whose own count stays at zero.
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use, and blocks mapped on their own
#else
  return 0;
#endif
}

void giveBackLargeBlocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void fitThreadHeapsToAddressSpace() {
#if defined(__GLIBC__) && !defined(SYNTHOR_ASAN) && !defined(SYNTHOR_TSAN)
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  constexpr rlim_t kThreadHeap = rlim_t{64} << 20;
  const rlim_t heaps = limit.rlim_cur / (8 * kThreadHeap);
  mallopt(M_ARENA_MAX, static_cast<int>(heaps < 1 ? 1 : heaps > 1024 ? 1024 : heaps));
#endif
}

// Not under a sanitizer: its allocator stands in for the C library's, whose trim, called from a
// worker thread while others allocate, was seen to crash inside the C library.
void returnFreeMemory() {
#if defined(__GLIBC__) && !defined(SYNTHOR_ASAN) && !defined(SYNTHOR_TSAN)
  malloc_trim(0);
#endif
}

}  // namespace synthor::cli
