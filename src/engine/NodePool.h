// Memory for matching nodes, which rule attempts make and free by the thousand.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace synthor {

// Blocks of one size, carved from large chunks; a freed block goes on a free list and is reused
// by the next node. The chunks go back to the heap with the pool, or when it is cleared for the
// next sentence, but for the first, which clear() keeps.
// In checked builds (SYNTHOR_CHECKED_ARENA) every block is a heap allocation of its own, so that
// the sanitizers see each node's use and release, but the pool charges what the chunked pool
// would reserve for the same calls: a memory budget runs out at the same word in every build.
class NodePool {
 public:
  explicit NodePool(std::size_t blockSize);
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  std::size_t blockSize() const { return blockSize_; }
  void* allocate();
  void release(void* block);
  // Bytes taken from the heap: a freed node's block stays with the pool until its end. The chunk
  // that clear() kept counts once it is used again, as a new pool's first chunk would.
  std::size_t bytesReserved() const { return reserved_; }
  // Forgets every block, live or free, as if the pool were new.
  void clear();

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  const std::size_t blockSize_;
  FreeBlock* free_ = nullptr;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::unique_ptr<char[]> spare_;  // the first chunk, kept by clear()
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
  std::size_t checkedFree_ = 0;  // checked builds: the blocks the chunked pool would hold free
};

}  // namespace synthor
