// The hash of short byte strings (tags and words).
#pragma once

#include <cstdint>
#include <string_view>

namespace synthor {

// FNV-1a, its high half folded into the low one that a table's mask keeps: tags and words are a
// few bytes long, where it beats a block hash.
inline std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : text) hash = (hash ^ byte) * 1099511628211ull;
  return hash ^ (hash >> 32);
}

}  // namespace synthor
