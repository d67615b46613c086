#include "tokens/TokenArena.h"

#include "base/AddressSanitizer.h"
#ifdef SYNTHOR_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace synthor {

// Precedes every token: its place on the live list (or the free list) and its block's size.
// Tokens need no more than a pointer's alignment, and millions of them make every byte count:
// blocks are aligned to that, not to the largest alignment.
struct alignas(Token) TokenArena::Header {
  Header* previous;
  Header* next;
  std::size_t size;  // of the whole block, header included
};

namespace {

constexpr std::size_t kAlign = alignof(Token);
// Chunks double from the first size to the largest: a short sentence takes little, and a long
// one gets chunks the size of a huge page, which the kernel can map with one page fault instead
// of 512 (the faults took a fifth of the time of a long parse).
constexpr std::size_t kFirstChunkSize = 256 * 1024;
constexpr std::size_t kLargestChunkSize = 2 * 1024 * 1024;

std::size_t roundUp(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

#ifndef SYNTHOR_CHECKED_ARENA
// The largest chunks are aligned to their size, so that the kernel can back each with a huge
// page. Smaller ones are plain blocks: the allocator reuses them from one sentence to the next,
// where aligned blocks would be mapped and faulted in afresh for every sentence.
char* newChunk(std::size_t size) {
  const bool huge = size == kLargestChunkSize;
  auto* chunk = static_cast<char*>(huge ? std::aligned_alloc(size, size) : std::malloc(size));
  if (!chunk) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Advice only: without it the chunk is mapped page by page.
  if (huge) (void)madvise(chunk, size, MADV_HUGEPAGE);
#endif
  return chunk;
}
#endif

}  // namespace

void TokenArena::Free::operator()(char* chunk) const { std::free(chunk); }

TokenArena::TokenArena() : nextChunkSize_(kFirstChunkSize) {}

TokenArena::~TokenArena() { destroyLive(); }

void TokenArena::destroyLive() {
  while (live_) destroy(reinterpret_cast<Token*>(live_ + 1));
}

void TokenArena::clear() {
  destroyLive();
  for (Chunk& chunk : chunks_) {
    if (chunk.get() == firstChunk_ && !spare_) spare_ = std::move(chunk);
  }
  chunks_.clear();
  firstChunk_ = nullptr;
  freeLists_.clear();
  freeCounts_.clear();
  nextChunkSize_ = kFirstChunkSize;
  cursor_ = nullptr;
  left_ = 0;
  reserved_ = 0;
  created_ = 0;
  strings_.clear();
  childLists_.clear();
}

void TokenArena::destroy(Token* token) {
  if (!token) return;
  token->~Token();
  release(token);
}

ChildRange TokenArena::children(const std::vector<Token*>& tokens) {
  Token** list = childList(tokens.size());
  std::copy(tokens.begin(), tokens.end(), list);
  return ChildRange(list, tokens.size());
}

void* TokenArena::allocate(std::size_t size) {
  const std::size_t total = sizeof(Header) + roundUp(size);
  Header* block = nullptr;
  for (auto& [blockSize, head] : freeLists_) {
    if (blockSize == total && head) {
      block = head;
      UNPOISON(block, total);
      head = block->next;
      break;
    }
  }
  if (!block) block = static_cast<Header*>(newBlock(total));
  block->size = total;
  block->previous = nullptr;
  block->next = live_;
  if (live_) live_->previous = block;
  live_ = block;
  return block + 1;
}

void TokenArena::release(void* object) {
  Header* block = static_cast<Header*>(object) - 1;
  if (block->previous) block->previous->next = block->next;
  if (block->next) block->next->previous = block->previous;
  if (live_ == block) live_ = block->next;

  const std::size_t total = block->size;
#ifdef SYNTHOR_CHECKED_ARENA
  // The chunked arena would keep the block for reuse: count it so, and charge the same bytes.
  auto kept = std::find_if(freeCounts_.begin(), freeCounts_.end(),
                           [total](const auto& entry) { return entry.first == total; });
  if (kept == freeCounts_.end()) kept = freeCounts_.emplace(freeCounts_.end(), total, 0);
  ++kept->second;
  ::operator delete(block);
#else
  Header** head = nullptr;
  for (auto& [blockSize, list] : freeLists_) {
    if (blockSize == total) head = &list;
  }
  if (!head) {
    freeLists_.emplace_back(total, nullptr);
    head = &freeLists_.back().second;
  }
  block->next = *head;
  *head = block;
  POISON(block, total);  // a use after destruction is reported under the address sanitizer
#endif
}

void* TokenArena::newBlock(std::size_t total) {
#ifdef SYNTHOR_CHECKED_ARENA
  void* block = ::operator new(total);
  chargeAsChunked(total);
  return block;
#else
  if (total > kFirstChunkSize) {
    auto* block = static_cast<char*>(std::malloc(total));
    if (!block) throw std::bad_alloc();
    chunks_.emplace_back(block);
    reserved_ += total;
    return block;
  }
  if (left_ < total) {
    cursor_ = takeChunk(nextChunkSize_);
    reserved_ += nextChunkSize_;
    left_ = nextChunkSize_;
    nextChunkSize_ = std::min(2 * nextChunkSize_, kLargestChunkSize);
  }
  void* block = cursor_;
  cursor_ += total;
  left_ -= total;
  return block;
#endif
}

#ifndef SYNTHOR_CHECKED_ARENA
// The first chunk of a sentence is the one the last sentence's clear() kept, if any.
char* TokenArena::takeChunk(std::size_t size) {
  const bool first = size == kFirstChunkSize && !firstChunk_;
  if (first && spare_) {
    UNPOISON(spare_.get(), size);
    chunks_.push_back(std::move(spare_));
  } else {
    chunks_.emplace_back(newChunk(size));
  }
  if (first) firstChunk_ = chunks_.back().get();
  return chunks_.back().get();
}
#endif

// Checked builds allocate each block alone but charge what the chunked arena would reserve for
// the same requests, so that a memory budget runs out at the same word in every build.
void TokenArena::chargeAsChunked(std::size_t total) {
  for (auto& [blockSize, count] : freeCounts_) {
    if (blockSize == total && count) {
      --count;
      return;
    }
  }
  if (total > kFirstChunkSize) {
    reserved_ += total;
    return;
  }
  if (left_ < total) {
    reserved_ += nextChunkSize_;
    left_ = nextChunkSize_;
    nextChunkSize_ = std::min(2 * nextChunkSize_, kLargestChunkSize);
  }
  left_ -= total;
}

}  // namespace synthor
