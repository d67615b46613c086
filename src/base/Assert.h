// Checks of the program's own invariants, on in checked builds (Debug and the sanitizer builds,
// where CMake defines SYNTHOR_CHECKED) and compiled out elsewhere.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace synthor {

// Says where an invariant broke, and stops: what follows would work on broken state.
[[noreturn]] inline void assertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace synthor

#ifdef SYNTHOR_CHECKED
#define SYNTHOR_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::synthor::assertionFailed(#condition, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so that a check cannot rot in the builds that skip it.
#define SYNTHOR_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
