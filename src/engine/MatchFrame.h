// One expression's match in progress, on the matcher's stack of frames.
#pragma once

#include <cstdint>

namespace synthor {

class MatchTree;
class RegExpr;

// The matcher walks a body with a stack of these rather than by calls (see ExpressionMatch.cc);
// the stack lives with the parse and is reused by every rule attempt. The trees are the parse's
// (MatchTreePool), whose places do not move.
struct MatchFrame {
  MatchFrame(const RegExpr* expr_, MatchTree* tree_) : expr(expr_), tree(tree_) {}

  const RegExpr* expr;
  MatchTree* tree;
  int stage = 0;  // which of the expression's steps comes next
  // Working copies: alternatives (left, right), an option (taken, skipped), one repetition.
  MatchTree* first = nullptr;
  MatchTree* second = nullptr;
  // A repetition's copies of the branches each level started with, one per level: the trees
  // taken from the pool right below `first`, innermost last.
  std::uint32_t levels = 0;
  std::uint64_t firstNew = 0;
};

}  // namespace synthor
