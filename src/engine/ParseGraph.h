// The graph of parse states of one sentence.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "base/Arena.h"
#include "engine/SRNode.h"

namespace synthor {

// One union per position, from the end of the sentence back to the first word. Its unions and
// their copies of each position's states are carved from an arena of the parse (a block each,
// nothing to destroy: they go when the arena is reset), so that a position costs no heap block;
// the states themselves live in the parse's StatePool, their tokens in its arena.
class ParseGraph {
 public:
  // `positions`: how many unions will be added, to take the room for their index at once.
  ParseGraph(Arena& memory, std::size_t positions) : memory_(memory) {
    index_.reserve(positions + 1);
    addUnion(nullptr);
  }
  ParseGraph(const ParseGraph&) = delete;
  ParseGraph& operator=(const ParseGraph&) = delete;

  // The union of the leftmost position parsed so far (the end-of-sentence union at first).
  SRUnion* current() const { return index_.back(); }
  // Adds the union of the position left of the current one, with a copy of its states.
  void add(const std::vector<SRNode*>& states) {
    SRNode** copy = nullptr;
    if (!states.empty()) {
      copy = static_cast<SRNode**>(memory_.allocate(states.size() * sizeof(SRNode*)));
      std::copy(states.begin(), states.end(), copy);
    }
    addUnion(new (memory_.allocate(sizeof(StateList))) StateList(copy, states.size()));
  }
  // End of sentence first.
  const std::vector<SRUnion*>& unions() const { return index_; }
  // What the graph holds besides its arena: the index of its unions.
  std::size_t indexBytes() const { return index_.capacity() * sizeof(SRUnion*); }

 private:
  void addUnion(const StateList* states) {
    index_.push_back(new (memory_.allocate(sizeof(SRUnion))) SRUnion(states));
  }

  Arena& memory_;
  std::vector<SRUnion*> index_;
};

}  // namespace synthor
