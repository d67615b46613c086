// Memory for matching nodes, which rule attempts make and free by the thousand.
#pragma once

#include <cstddef>

#include "base/Arena.h"

namespace synthor {

// Blocks of one size, carved from large chunks; a freed block is reused by the next node. The
// chunks go back to the heap with the pool, or when it is cleared for the next sentence, but for
// the first, which clear() keeps.
class NodePool {
 public:
  explicit NodePool(std::size_t blockSize);
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  std::size_t blockSize() const { return blockSize_; }
  void* allocate() { return freed_.allocate(memory_, blockSize_); }
  void release(void* block) { freed_.deallocate(block, blockSize_); }
  // Bytes taken from the heap: a freed node's block stays with the pool until its end. The chunk
  // that clear() kept counts once it is used again, as a new pool's first chunk would.
  std::size_t bytesReserved() const { return memory_.bytesHeld(); }
  // Forgets every block, live or free, as if the pool were new.
  void clear() {
    freed_.reset();
    memory_.reset();
  }

 private:
  const std::size_t blockSize_;
  Arena memory_;
  Recycler freed_;
};

}  // namespace synthor
