// The parse states of one sentence.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "base/Arena.h"
#include "engine/SRNode.h"

namespace synthor {

// Every state of a sentence lives here until the sentence is done, whatever path the parse took
// (a parse abandoned half-way leaves nothing to free by hand); a rejected state is given back at
// once and its place reused.
class StatePool {
 public:
  StatePool() : memory_({16 * 1024, 1024 * 1024, 16 * 1024, alignof(SRNode)}) {}
  StatePool(const StatePool&) = delete;
  StatePool& operator=(const StatePool&) = delete;

  SRNode* make(Token* token, SRUnion* next) {
    return new (freed_.allocate(memory_, kBlock)) SRNode(token, next);
  }
  void release(SRNode* state) { freed_.deallocate(state, kBlock); }
  // Forgets every state, for another sentence, keeping the first chunk.
  void clear() {
    freed_.reset();
    memory_.reset();
  }
  // What the states hold; the chunk clear() kept counts once it is used again.
  std::size_t bytesHeld() const { return memory_.bytesHeld(); }

 private:
  static_assert(std::is_trivially_destructible<SRNode>::value, "states are dropped unrun");
  static constexpr std::size_t kBlock =
      (sizeof(SRNode) + alignof(SRNode) - 1) / alignof(SRNode) * alignof(SRNode);

  Arena memory_;
  Recycler freed_;
};

}  // namespace synthor
