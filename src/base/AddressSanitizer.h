// Whether this build runs under the address sanitizer: GCC and Clang say so in different ways.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYNTHOR_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SYNTHOR_ASAN)
#define SYNTHOR_ASAN 1
#endif
