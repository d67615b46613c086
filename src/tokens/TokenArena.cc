#include "tokens/TokenArena.h"

#include <algorithm>

namespace synthor {

// Precedes every token: its place on the live list and its block's size. Tokens need no more
// than a pointer's alignment, and millions of them make every byte count: blocks are aligned to
// that, not to the largest alignment.
struct alignas(Token) TokenArena::Header {
  Header* previous;
  Header* next;
  std::size_t size;  // of the whole block, header included
};

namespace {

// Chunks double from the first size to the largest: a short sentence takes little, and a long
// one gets chunks the size of a huge page (the page faults took a fifth of a long parse's time).
constexpr Arena::Shape kTokenChunks{256 * 1024, 2 * 1024 * 1024, 256 * 1024, alignof(Token)};

}  // namespace

TokenArena::TokenArena() : memory_(kTokenChunks) {}

TokenArena::~TokenArena() { destroyLive(); }

void TokenArena::destroyLive() {
  while (live_) destroy(reinterpret_cast<Token*>(live_ + 1));
}

void TokenArena::clear() {
  destroyLive();
  freed_.reset();
  memory_.reset();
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
  const std::size_t total = sizeof(Header) + memory_.roundUp(size);
  auto* block = static_cast<Header*>(freed_.allocate(memory_, total));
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
  freed_.deallocate(block, block->size);
}

}  // namespace synthor
