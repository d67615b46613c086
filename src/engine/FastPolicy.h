// The fast policy: the same trees, counters and messages as the exact policy, with the work
// whose outcome is known left out and charged to the ledger instead. It traces nothing.
#pragma once

#include <vector>

#include "engine/MatchTree.h"

namespace synthor {

class RENode;
class Rule;
class Symbol;
struct ParseContext;
struct SRNode;
struct SRUnion;

struct FastPolicy {
  // Equal branches are kept once, with the number of the exact policy's slots they stand for
  // (their multiplicity).
  static constexpr bool kMergesBranches = true;

  // Appends to `out` a node under `branch` over every reading of `state` that matches
  // `symbol` itself, charging the copies the exact policy would have made.
  static void matchState(const SRNode& state, MatchTree* tree, const Branch& branch,
                         const Symbol* symbol, std::vector<RENode*>& out);
  // True when no symbol the rule's body tries first matches `start`: the attempt would build
  // nothing along a course known in advance, whose counts are charged instead of running it.
  static bool skipsAttempt(const Rule& rule, SRUnion& start, ParseContext& context);
  // Reduces each distinct match path of `tree` once, and builds no constituent the pass would
  // reject for certain.
  static void reduce(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built);
  // Takes as many steps as the body needs.
  static void stepTaken(ParseContext&) {}
};

}  // namespace synthor
