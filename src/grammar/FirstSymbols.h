// What a rule attempt does when its body matches nothing at all.
#pragma once

#include <cstdint>
#include <vector>

namespace synthor {

class Symbol;

// The symbols a body tries on the frontier itself, before it has matched anything, and what an
// attempt counts when none of them matches there. Such an attempt follows one fixed course: each
// of these symbols is tried on the frontier as often as the empty match stands in the exact
// engine's branch list at that point, every later symbol finds no branch, nothing is built. The
// fast engine counts that course instead of running it. The engine records it once for each rule
// by running such an attempt (engine/FailedAttempt.h); the grammar only keeps it.
struct FirstSymbols {
  struct Try {
    const Symbol* symbol;
    std::uint64_t times;
  };

  std::vector<Try> tries;               // in the order the body tries them
  std::uint64_t expressionMatches = 0;  // RegExpr::match calls such an attempt makes
  // False until recorded, and when the course was too long to record: a body that repeats a
  // shared part (`a+` nests `a` twice) walks it once for each path, which doubles with every
  // level. The attempt is then run instead.
  bool known = false;
};

}  // namespace synthor
