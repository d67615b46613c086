// The counters that `-s` prints: how often the main steps of a parse ran.
#pragma once

#include <cstdint>

#include "base/Saturating.h"

namespace synthor {

// Each counter stops at its largest value rather than wrapping.
struct Statistics {
  std::uint64_t tokensCreated = 0;
  std::uint64_t appendMatchesInvoked = 0;
  std::uint64_t ruleMatchInvoked = 0;
  std::uint64_t regexMatchInvoked = 0;

  Statistics& operator+=(const Statistics& other) {
    tokensCreated = saturatingAdd(tokensCreated, other.tokensCreated);
    appendMatchesInvoked = saturatingAdd(appendMatchesInvoked, other.appendMatchesInvoked);
    ruleMatchInvoked = saturatingAdd(ruleMatchInvoked, other.ruleMatchInvoked);
    regexMatchInvoked = saturatingAdd(regexMatchInvoked, other.regexMatchInvoked);
    return *this;
  }
};

}  // namespace synthor
