// The graph of parse states of one sentence.
#pragma once

#include <vector>

#include "engine/SRNode.h"

namespace synthor {

// One union per position, from the end of the sentence back to the first word. It owns the
// unions, their lists and the accepted states (not their tokens, which live in the arena).
class ParseGraph {
 public:
  ParseGraph() { unions_.push_back(new SRUnion(nullptr)); }
  ~ParseGraph();
  ParseGraph(const ParseGraph&) = delete;
  ParseGraph& operator=(const ParseGraph&) = delete;

  // The union of the leftmost position parsed so far (the end-of-sentence union at first).
  SRUnion* current() const { return unions_.back(); }
  // Adds the union of the position left of the current one; takes the list over.
  void add(std::vector<SRNode*>* states) { unions_.push_back(new SRUnion(states)); }
  // End of sentence first.
  const std::vector<SRUnion*>& unions() const { return unions_; }

 private:
  std::vector<SRUnion*> unions_;
};

}  // namespace synthor
