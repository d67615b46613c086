// The graph of parse states of one sentence.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/SRNode.h"

namespace synthor {

// One union per position, from the end of the sentence back to the first word. It owns the
// unions and their lists of states (the states live in the parse's StatePool, their tokens in
// its arena); the lists lie side by side in a few large blocks.
class ParseGraph {
 public:
  ParseGraph() { addUnion(nullptr); }
  ParseGraph(const ParseGraph&) = delete;
  ParseGraph& operator=(const ParseGraph&) = delete;

  // The union of the leftmost position parsed so far (the end-of-sentence union at first).
  SRUnion* current() const { return index_.back(); }
  // Adds the union of the position left of the current one, over a copy of `states`.
  void add(const std::vector<SRNode*>& states) {
    lists_.emplace_back(keep(states), states.size());
    addUnion(&lists_.back());
  }
  // End of sentence first.
  const std::vector<SRUnion*>& unions() const { return index_; }

 private:
  static constexpr std::size_t kBlockStates = 512;

  void addUnion(const StateList* states) {
    unions_.emplace_back(states);
    index_.push_back(&unions_.back());
  }

  SRNode* const* keep(const std::vector<SRNode*>& states) {
    if (left_ < states.size()) {
      const std::size_t size = std::max(kBlockStates, states.size());
      blocks_.emplace_back(new SRNode*[size]);
      cursor_ = blocks_.back().get();
      left_ = size;
    }
    SRNode** kept = cursor_;
    cursor_ = std::copy(states.begin(), states.end(), cursor_);
    left_ -= states.size();
    return kept;
  }

  // Deques and blocks, so that what states point at stays put as the graph grows.
  std::deque<StateList> lists_;
  std::deque<SRUnion> unions_;
  std::vector<SRUnion*> index_;
  std::vector<std::unique_ptr<SRNode*[]>> blocks_;
  SRNode** cursor_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace synthor
