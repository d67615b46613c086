/*
 * Lends match trees as a stack: the first `taken_` trees are in use, and giving one back empties
 * it but leaves it in place for the next take().
 */
#include "engine/MatchTreePool.h"

namespace synthor {

MatchTree& MatchTreePool::take() {
  // Growing a deque at its end leaves references to earlier trees valid.
  if (taken_ == trees_.size()) trees_.emplace_back(context_);
  return trees_[taken_++];
}

MatchTree& MatchTreePool::plant(RENode* root) {
  MatchTree& tree = take();
  tree.plant(root);
  return tree;
}

MatchTree& MatchTreePool::copyOf(const MatchTree& original) {
  MatchTree& tree = take();
  tree.copy(original);
  return tree;
}

void MatchTreePool::giveBackTo(std::size_t mark) {
  for (; taken_ > mark; --taken_) trees_[taken_ - 1].release();
}

void MatchTreePool::clear() {
  giveBackTo(0);
  trees_.clear();
}

}  // namespace synthor
