// Whether this build runs under the address or the thread sanitizer: GCC and Clang say so in
// different ways.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYNTHOR_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SYNTHOR_ASAN)
#define SYNTHOR_ASAN 1
#endif

// The same for the thread sanitizer.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SYNTHOR_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(SYNTHOR_TSAN)
#define SYNTHOR_TSAN 1
#endif

#ifdef SYNTHOR_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include <cstddef>

namespace synthor {

// Marks memory a store holds but has not handed out, or has taken back, so that the address
// sanitizer reports any use of it; and marks it usable again. Nothing in other builds.
inline void poisonMemory(const void* address, std::size_t size) {
#ifdef SYNTHOR_ASAN
  ASAN_POISON_MEMORY_REGION(address, size);
#else
  (void)address;
  (void)size;
#endif
}
inline void unpoisonMemory(const void* address, std::size_t size) {
#ifdef SYNTHOR_ASAN
  ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
  (void)address;
  (void)size;
#endif
}

}  // namespace synthor
