#include "tokens/ChildStore.h"

#include <algorithm>

namespace synthor {

namespace {

// Chunks of 64 KB doubling up to a megabyte; longer lists (a partial tree over a long sentence)
// get a block of their own.
constexpr Arena::Shape kListChunks{64 * 1024, 1024 * 1024, 16 * 1024, alignof(Token*)};

}  // namespace

ChildStore::ChildStore() : memory_(kListChunks) {}

void ChildStore::clear() {
  freed_.reset();
  memory_.reset();
}

Token** ChildStore::allocate(std::size_t count) {
  if (count == 0) return nullptr;
  auto* list = static_cast<Token**>(freed_.allocate(memory_, count * sizeof(Token*)));
  std::fill(list, list + count, nullptr);
  return list;
}

void ChildStore::release(ChildRange children) {
  if (children.empty()) return;
  freed_.deallocate(const_cast<Token**>(children.begin()), children.size() * sizeof(Token*));
}

}  // namespace synthor
