// The graph of parse states of one sentence.
#pragma once

#include <deque>
#include <vector>

#include "engine/SRNode.h"

namespace synthor {

// One union per position, from the end of the sentence back to the first word. It owns the
// unions and their lists of states (the states live in the parse's StatePool, their tokens in
// its arena).
class ParseGraph {
 public:
  ParseGraph() { addUnion(nullptr); }
  ParseGraph(const ParseGraph&) = delete;
  ParseGraph& operator=(const ParseGraph&) = delete;

  // The union of the leftmost position parsed so far (the end-of-sentence union at first).
  SRUnion* current() const { return index_.back(); }
  // Adds the union of the position left of the current one.
  void add(std::vector<SRNode*> states) {
    lists_.push_back(std::move(states));
    addUnion(&lists_.back());
  }
  // End of sentence first.
  const std::vector<SRUnion*>& unions() const { return index_; }

 private:
  void addUnion(std::vector<SRNode*>* states) {
    unions_.emplace_back(states);
    index_.push_back(&unions_.back());
  }

  // Deques, so that what states point at stays put as the graph grows.
  std::deque<std::vector<SRNode*>> lists_;
  std::deque<SRUnion> unions_;
  std::vector<SRUnion*> index_;
};

}  // namespace synthor
