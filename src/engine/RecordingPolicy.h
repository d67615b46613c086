// The recording policy: a rule attempt run where nothing matches, to record the course it takes.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/MatchTree.h"
#include "engine/ParseContext.h"
#include "grammar/FirstSymbols.h"

namespace synthor {

class RENode;
class Rule;
class Symbol;
struct SRNode;
struct SRUnion;

// What a recording attempt runs in: a context of its own, with the course it writes.
struct RecordingContext : ParseContext {
  explicit RecordingContext(std::ostream& errors_) : ParseContext(Trace(0, errors_), errors_) {}

  FirstSymbols course;
  std::uint64_t steps = 0;  // the matcher's, in this attempt
};

// Thrown out of a recording attempt that took more steps than its course may: a body that
// repeats a shared part (`a+` nests `a` twice) walks it once for each path, which doubles with
// every level of nesting.
struct CourseTooLong {};

// Every symbol tried finds nothing: each branch is the empty match, so equal branches are kept
// once with their multiplicity, as the fast policy keeps them, and the multiplicity a symbol is
// tried with is how often the exact policy would try it. The context must be a RecordingContext.
struct RecordingPolicy {
  static constexpr bool kMergesBranches = true;
  // Far more steps than a body of 100,000 symbols takes.
  static constexpr std::uint64_t kMostSteps = std::uint64_t{1} << 20;

  // Records that `symbol` is tried from `branch`, and matches nothing.
  static void matchState(const SRNode& state, MatchTree* tree, const Branch& branch,
                         const Symbol* symbol, std::vector<RENode*>& out);
  static bool skipsAttempt(const Rule&, SRUnion&, ParseContext&) { return false; }
  // Nothing matched, so nothing is built.
  static void reduce(const Rule&, MatchTree&, std::vector<SRNode*>&) {}
  // Throws CourseTooLong past kMostSteps.
  static void stepTaken(ParseContext& context);
};

}  // namespace synthor
