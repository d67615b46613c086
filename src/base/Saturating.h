// Counting that stops at the largest value instead of wrapping around to small numbers.
#pragma once

#include <cstdint>
#include <limits>

namespace synthor {

constexpr std::uint64_t kMostCount = std::numeric_limits<std::uint64_t>::max();

// The counts of work a parse stands for grow with the product of a body's options, which passes
// 2^64 within a few dozen of them: a count that wrapped would fall as the work grows.
constexpr std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > kMostCount - b ? kMostCount : a + b;
}

constexpr std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMostCount / b ? kMostCount : a * b;
}

}  // namespace synthor
