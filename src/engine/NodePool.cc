/*
 * Hands out blocks of one size, from the free list first and then from the current chunk, taking
 * another chunk when that one is used up. The checked build keeps the same accounts with counters
 * alone.
 */
#include "engine/NodePool.h"

#include <algorithm>
#include <new>
#include <utility>

namespace synthor {

namespace {

constexpr std::size_t kBlocksPerChunk = 1024;

std::size_t roundedUp(std::size_t size) {
  const std::size_t align = std::max(alignof(std::max_align_t), alignof(void*));
  // With an alignment of 16, a size of 20 gives 35 / 16 * 16 = 32. The minimum of a pointer's size
  // leaves room for the free list's link.
  return (std::max(size, sizeof(void*)) + align - 1) / align * align;
}

}  // namespace

NodePool::NodePool(std::size_t blockSize) : blockSize_(roundedUp(blockSize)) {}

void* NodePool::allocate() {
#ifdef SYNTHOR_CHECKED_ARENA
  void* block = ::operator new(blockSize_);
  if (checkedFree_ > 0) {
    --checkedFree_;
  } else {
    if (left_ < blockSize_) {
      reserved_ += blockSize_ * kBlocksPerChunk;
      left_ = blockSize_ * kBlocksPerChunk;
    }
    left_ -= blockSize_;
  }
  return block;
#else
  if (free_) {
    FreeBlock* block = free_;
    free_ = block->next;
    return block;
  }
  if (left_ < blockSize_) {
    chunks_.push_back(spare_ ? std::move(spare_)
                             : std::unique_ptr<char[]>(new char[blockSize_ * kBlocksPerChunk]));
    reserved_ += blockSize_ * kBlocksPerChunk;
    cursor_ = chunks_.back().get();
    left_ = blockSize_ * kBlocksPerChunk;
  }
  void* block = cursor_;
  cursor_ += blockSize_;
  left_ -= blockSize_;
  return block;
#endif
}

void NodePool::release(void* block) {
#ifdef SYNTHOR_CHECKED_ARENA
  ++checkedFree_;
  ::operator delete(block);
#else
  // The link is written into the freed block itself, so the old contents are lost.
  free_ = new (block) FreeBlock{free_};
#endif
}

void NodePool::clear() {
  // The kept chunk is the first that allocate() takes again, and `reserved_` counts it only then.
  if (!chunks_.empty() && !spare_) spare_ = std::move(chunks_.front());
  chunks_.clear();
  free_ = nullptr;
  cursor_ = nullptr;
  left_ = 0;
  reserved_ = 0;
  checkedFree_ = 0;
}

}  // namespace synthor
