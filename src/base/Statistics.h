// The counters that `-s` prints: how often the main steps of a parse ran.
#pragma once

#include <cstdint>

namespace synthor {

struct Statistics {
  std::uint64_t tokensCreated = 0;
  std::uint64_t appendMatchesInvoked = 0;
  std::uint64_t ruleMatchInvoked = 0;
  std::uint64_t regexMatchInvoked = 0;

  Statistics& operator+=(const Statistics& other) {
    tokensCreated += other.tokensCreated;
    appendMatchesInvoked += other.appendMatchesInvoked;
    ruleMatchInvoked += other.ruleMatchInvoked;
    regexMatchInvoked += other.regexMatchInvoked;
    return *this;
  }
};

}  // namespace synthor
