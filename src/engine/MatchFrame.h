// One expression's match in progress, on the matcher's stack of frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/MatchTree.h"

namespace synthor {

class RegExpr;

// The matcher walks a body with a stack of these rather than by calls (see ExpressionMatch.cc);
// the stack lives with the parse and is reused by every rule attempt.
struct MatchFrame {
  MatchFrame(const RegExpr* expr_, MatchTree* tree_) : expr(expr_), tree(tree_) {}

  const RegExpr* expr;
  MatchTree* tree;
  int stage = 0;  // which of the expression's steps comes next
  // Working copies: alternatives (left, right), an option (taken, skipped), one repetition.
  std::unique_ptr<MatchTree> first;
  std::unique_ptr<MatchTree> second;
  // A repetition's copies of the branches each level started with, outermost first.
  std::vector<std::unique_ptr<MatchTree>> zeroRepetitions;
  std::uint64_t firstNew = 0;
};

}  // namespace synthor
