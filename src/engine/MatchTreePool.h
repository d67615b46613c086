// The match trees of a parse's rule attempts, reused from one attempt to the next.
#pragma once

#include <cstddef>
#include <vector>

#include "base/Arena.h"
#include "base/Assert.h"
#include "engine/MatchTree.h"

namespace synthor {

class RENode;
struct ParseContext;

// A stack of trees: a rule attempt takes its tree and the matcher its working copies, and gives
// them back last first, as its frames nest. A tree given back keeps its buffers' capacity for
// the next one taken, so that a warm parse makes its copies without the heap; a tree's place
// never moves, so the matcher's frames point at theirs. The trees themselves are carved from an
// arena, and the pool's index of them keeps the same room from sentence to sentence.
class MatchTreePool {
 public:
  explicit MatchTreePool(ParseContext& context) : context_(context) { trees_.reserve(kKeptTrees); }
  ~MatchTreePool() { clear(); }
  MatchTreePool(const MatchTreePool&) = delete;
  MatchTreePool& operator=(const MatchTreePool&) = delete;

  // A tree holding `root` alone.
  MatchTree& plant(RENode* root);
  // A working copy of `original`.
  MatchTree& copyOf(const MatchTree& original);
  // The tree taken last and not given back.
  MatchTree& top() {
    SYNTHOR_ASSERT(taken_ != 0);
    return *trees_[taken_ - 1];
  }
  std::size_t taken() const { return taken_; }
  // Gives back the trees taken since `taken()` was `mark`, last first; what they still hold is
  // dropped without a trace.
  void giveBackTo(std::size_t mark);
  void giveBack() {
    SYNTHOR_ASSERT(taken_ != 0);
    giveBackTo(taken_ - 1);
  }
  // Gives back every tree, taken or not, with its buffers: a parse starts without room in them,
  // whose growth it is charged for.
  void clear();
  // What the trees and their index hold (their branch buffers count on their own).
  std::size_t bytesHeld() const {
    return memory_.bytesHeld() + trees_.capacity() * sizeof(MatchTree*);
  }

 private:
  MatchTree& take();

  static constexpr std::size_t kKeptTrees = 16;
  ParseContext& context_;
  Arena memory_{{4 * 1024, 64 * 1024, 4 * 1024, alignof(MatchTree)}};
  std::vector<MatchTree*> trees_;  // those from `taken_` on are empty
  std::size_t taken_ = 0;
};

}  // namespace synthor
