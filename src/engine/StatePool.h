// The parse states of one sentence.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "engine/SRNode.h"

namespace synthor {

// Every state of a sentence lives here until the sentence is done, whatever path the parse took
// (a parse abandoned half-way leaves nothing to free by hand); a rejected state is given back at
// once and its place reused.
class StatePool {
 public:
  SRNode* make(Token* token, SRUnion* next) {
    if (free_.empty()) return &states_.emplace_back(token, next);
    SRNode* state = free_.back();
    free_.pop_back();
    *state = SRNode(token, next);
    return state;
  }
  void release(SRNode* state) { free_.push_back(state); }
  // Forgets every state, for another sentence.
  void clear() {
    states_.clear();
    free_.clear();
  }

 private:
  std::deque<SRNode> states_;  // stay put as it grows
  std::vector<SRNode*> free_;
};

}  // namespace synthor
