// Memory carved from a few large chunks and given back all at once.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "base/AddressSanitizer.h"
#include "base/Assert.h"

namespace synthor {

// A bump allocator: blocks are carved in order from chunks that double in size from the first
// up to a cap, and a block too large for a chunk gets one of its own. Nothing is freed block by
// block (a store that reuses its blocks keeps them on a Recycler); reset() gives everything back
// but the first chunk, which most uses need and no more. What the arena holds and has not handed
// out is poisoned, so that the address sanitizer reports a use of it.
class Arena {
 public:
  struct Shape {
    std::size_t firstChunk;
    std::size_t largestChunk;
    // Blocks larger than this get a heap block of their own.
    std::size_t largestInChunk;
    // Of every block: a power of two, no more than the heap's.
    std::size_t alignment = alignof(std::max_align_t);
  };

  explicit Arena(const Shape& shape) : shape_(shape), nextChunk_(shape.firstChunk) {
    SYNTHOR_ASSERT(shape.alignment != 0 && (shape.alignment & (shape.alignment - 1)) == 0 &&
                   shape.alignment <= alignof(std::max_align_t));
    SYNTHOR_ASSERT(shape.largestInChunk <= shape.firstChunk);
    SYNTHOR_ASSERT(shape.firstChunk <= shape.largestChunk);
  }
  ~Arena() {
    giveBackAll();
    release(spare_);
  }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // `bytes` (more than 0), aligned as the shape says; std::bad_alloc when the heap has no more.
  void* allocate(std::size_t bytes) {
    SYNTHOR_ASSERT(bytes != 0);
    const std::size_t size = roundUp(bytes);
    if (size > shape_.largestInChunk) return alone(size);
    if (static_cast<std::size_t>(end_ - cursor_) < size) newChunk();
    char* block = cursor_;
    cursor_ += size;
    unpoisonMemory(block, size);
    return block;
  }

  // Gives back every chunk and block but the first chunk, which is kept for the next use:
  // everything handed out is gone.
  void reset() {
    for (const Block& chunk : chunks_) {
      if (chunk.size == shape_.firstChunk && !spare_.start) {
        spare_ = chunk;
        poisonMemory(spare_.start, spare_.size);
      } else {
        release(chunk);
      }
    }
    chunks_.clear();
    for (const Block& block : alone_) release(block);
    alone_.clear();
    nextChunk_ = shape_.firstChunk;
    cursor_ = end_ = nullptr;
    held_ = 0;
  }

  // The bytes of the chunks and blocks in use. A first chunk kept by reset() counts once the
  // arena carves from it again, as a new arena's first chunk would.
  std::size_t bytesHeld() const { return held_; }
  // The kept first chunk's bytes, while it is not in use.
  std::size_t bytesSpare() const { return spare_.size; }
  std::size_t roundUp(std::size_t bytes) const {
    return (bytes + shape_.alignment - 1) & ~(shape_.alignment - 1);
  }

 private:
  struct Block {
    char* start = nullptr;
    std::size_t size = 0;
  };
  // Chunks of this size are aligned to it and advised to be backed by a huge page, which the
  // kernel maps with one page fault instead of 512. Smaller ones are plain blocks, which the C
  // library reuses from one use to the next, where aligned blocks would be mapped afresh.
  static constexpr std::size_t kHugePage = 2 * 1024 * 1024;

  void newChunk() {
    const std::size_t size = nextChunk_;
    chunks_.reserve(chunks_.size() + 1);  // so that the chunk, once taken, is never lost
    Block chunk;
    if (size == shape_.firstChunk && spare_.start) {
      chunk = std::exchange(spare_, Block());
    } else {
      chunk = heapBlock(size);
    }
    chunks_.push_back(chunk);
    held_ += size;
    cursor_ = chunk.start;
    end_ = chunk.start + size;
    nextChunk_ = std::min(2 * nextChunk_, shape_.largestChunk);
  }

  void* alone(std::size_t size) {
    alone_.reserve(alone_.size() + 1);
    const Block block = heapBlock(size);
    alone_.push_back(block);
    held_ += size;
    unpoisonMemory(block.start, size);
    return block.start;
  }

  Block heapBlock(std::size_t size) {
    const bool huge = size == kHugePage;
    void* start = huge ? std::aligned_alloc(kHugePage, size) : std::malloc(size);
    if (!start) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Advice only: without it the chunk is mapped page by page.
    if (huge) (void)madvise(start, size, MADV_HUGEPAGE);
#endif
    poisonMemory(start, size);
    return {static_cast<char*>(start), size};
  }

  static void release(const Block& block) {
    if (!block.start) return;
    unpoisonMemory(block.start, block.size);  // the heap may hand it out again
    std::free(block.start);
  }

  void giveBackAll() {
    for (const Block& chunk : chunks_) release(chunk);
    for (const Block& block : alone_) release(block);
    chunks_.clear();
    alone_.clear();
  }

  const Shape shape_;
  std::vector<Block> chunks_;
  std::vector<Block> alone_;
  Block spare_;  // the first chunk, kept by reset()
  std::size_t nextChunk_;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::size_t held_ = 0;
};

// Blocks given back to a store that reuses them, on one free list per size: a block handed out
// again is one of the same size given back before. Given-back blocks stay poisoned while they
// wait. The memory is the arena's: the free lists go with reset().
class Recycler {
 public:
  // A block of `size` bytes (a multiple of a pointer's) given back before, or a new one from
  // `arena`.
  void* allocate(Arena& arena, std::size_t size) {
    SYNTHOR_ASSERT(size % sizeof(void*) == 0);
    if (void** head = list(size, false); head && *head) {
      void* block = *head;
      unpoisonMemory(block, size);
      *head = *static_cast<void**>(block);
      return block;
    }
    return arena.allocate(size);
  }
  // Keeps `block`, of `size` bytes (a multiple of a pointer's), for the next of its size.
  void deallocate(void* block, std::size_t size) {
    SYNTHOR_ASSERT(size >= sizeof(void*) && size % sizeof(void*) == 0);
    void** head = list(size, true);
    *static_cast<void**>(block) = *head;
    *head = block;
    poisonMemory(block, size);
  }
  // Forgets every block given back, with the arena's reset().
  void reset() {
    small_.clear();
    large_.clear();
  }

 private:
  // Sizes up to this many pointers find their list by index; larger ones (few) by search.
  static constexpr std::size_t kIndexed = 512;

  void** list(std::size_t size, bool make) {
    const std::size_t index = size / sizeof(void*);
    if (index < kIndexed) {
      if (index >= small_.size()) {
        if (!make) return nullptr;
        small_.resize(index + 1, nullptr);
      }
      return &small_[index];
    }
    for (auto& [listSize, head] : large_) {
      if (listSize == size) return &head;
    }
    if (!make) return nullptr;
    large_.emplace_back(size, nullptr);
    return &large_.back().second;
  }

  std::vector<void*> small_;  // by size in pointers
  std::vector<std::pair<std::size_t, void*>> large_;
};

}  // namespace synthor
