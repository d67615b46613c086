// The exact policy: every step of a rule attempt taken, so that any debug level can trace it.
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

struct ExactPolicy {
  // Equal branches stay in slots of their own, each extended on its own.
  static constexpr bool kMergesBranches = false;

  // Appends to `out` a node under `branch` over a copy of every reading of `state` that
  // matches `symbol`; the node owns its copy.
  static void matchState(const SRNode& state, MatchTree* tree, const Branch& branch,
                         const Symbol* symbol, std::vector<RENode*>& out);
  // Runs every attempt.
  static bool skipsAttempt(const Rule&, SRUnion&, ParseContext&) { return false; }
  // Reduces every branch of `tree` to a constituent of its own.
  static void reduce(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built);
  // Takes as many steps as the body needs.
  static void stepTaken(ParseContext&) {}
};

}  // namespace synthor
