/*
 * Hands out match trees in stack order: trees past the taken count stay constructed, so a later
 * take reuses their buffers.
 */
#include "engine/MatchTreePool.h"

#include <new>

namespace synthor {

MatchTree& MatchTreePool::take() {
  if (taken_ == trees_.size()) {
    void* room = memory_.allocate(sizeof(MatchTree));
    trees_.push_back(nullptr);  // the index takes its room before the tree is made
    trees_.back() = new (room) MatchTree(context_);
  }
  return *trees_[taken_++];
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

// With five taken and a mark of 3, this empties indexes 4 and 3, and the next take returns index
// 3.
void MatchTreePool::giveBackTo(std::size_t mark) {
  for (; taken_ > mark; --taken_) trees_[taken_ - 1]->release();
}

void MatchTreePool::clear() {
  giveBackTo(0);
  // Placement new made these trees, so their destructors run by hand, before their memory is
  // reset.
  for (MatchTree* tree : trees_) tree->~MatchTree();
  memory_.reset();
  trees_.clear();
  if (trees_.capacity() != kKeptTrees) {
    std::vector<MatchTree*> kept;
    kept.reserve(kKeptTrees);
    trees_.swap(kept);
  }
}

}  // namespace synthor
