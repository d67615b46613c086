#include "tokens/ChildStore.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace synthor {

namespace {

constexpr std::size_t kLargestChunkSize = 1024 * 1024;
// Longer lists (a partial tree over a long sentence) get a block of their own.
constexpr std::size_t kLongestInChunk = 16 * 1024;

}  // namespace

#ifdef SYNTHOR_CHECKED_ARENA
// Precedes each list in checked builds: its place on the list of lists not given back.
struct ChildStore::CheckedList {
  CheckedList* previous;
  CheckedList* next;
};
#endif

void ChildStore::Free::operator()(char* chunk) const { std::free(chunk); }

ChildStore::~ChildStore() { freeCheckedLists(); }

void ChildStore::freeCheckedLists() {
#ifdef SYNTHOR_CHECKED_ARENA
  while (checkedLive_) {
    CheckedList* next = checkedLive_->next;
    ::operator delete(checkedLive_);
    checkedLive_ = next;
  }
#endif
}

void ChildStore::clear() {
  freeCheckedLists();
  if (firstIsSpare_ && !spare_) spare_ = std::move(chunks_.front());
  chunks_.clear();
  firstIsSpare_ = false;
  freeLists_.clear();
  freeCounts_.clear();
  nextChunkSize_ = kFirstChunkSize;
  cursor_ = nullptr;
  left_ = 0;
  reserved_ = 0;
}

Token** ChildStore::allocate(std::size_t count) {
  if (count == 0) return nullptr;
  Token** list = reuse(count);
  const std::size_t bytes = count * sizeof(Token*);
#ifdef SYNTHOR_CHECKED_ARENA
  if (!list) carve(bytes);  // counts only
  auto* block = static_cast<CheckedList*>(::operator new(sizeof(CheckedList) + bytes));
  *block = {nullptr, checkedLive_};
  if (checkedLive_) checkedLive_->previous = block;
  checkedLive_ = block;
  list = reinterpret_cast<Token**>(block + 1);
#else
  if (!list) list = reinterpret_cast<Token**>(carve(bytes));
#endif
  std::fill(list, list + count, nullptr);
  return list;
}

void ChildStore::release(ChildRange children) {
  if (children.empty()) return;
  auto* list = const_cast<Token**>(children.begin());
#ifdef SYNTHOR_CHECKED_ARENA
  CheckedList* block = reinterpret_cast<CheckedList*>(list) - 1;
  if (block->previous) block->previous->next = block->next;
  if (block->next) block->next->previous = block->previous;
  if (checkedLive_ == block) checkedLive_ = block->next;
  ::operator delete(block);
  if (freeCounts_.size() <= children.size()) freeCounts_.resize(children.size() + 1);
  ++freeCounts_[children.size()];
#else
  keepForReuse(list, children.size());
#endif
}

// A list of this length given back before, or null.
Token** ChildStore::reuse(std::size_t count) {
#ifdef SYNTHOR_CHECKED_ARENA
  if (count < freeCounts_.size() && freeCounts_[count]) --freeCounts_[count];
  return nullptr;
#else
  if (count >= freeLists_.size() || !freeLists_[count]) return nullptr;
  Token** list = freeLists_[count];
  freeLists_[count] = reinterpret_cast<Token**>(list[0]);
  return list;
#endif
}

void ChildStore::keepForReuse(Token** list, std::size_t count) {
  if (freeLists_.size() <= count) freeLists_.resize(count + 1, nullptr);
  list[0] = reinterpret_cast<Token*>(freeLists_[count]);
  freeLists_[count] = list;
}

// Bytes from the current chunk, or a new one; in checked builds only the count of them.
char* ChildStore::carve(std::size_t bytes) {
  if (bytes > kLongestInChunk) {
    reserved_ += bytes;
#ifdef SYNTHOR_CHECKED_ARENA
    return nullptr;
#else
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block) throw std::bad_alloc();
    chunks_.emplace_back(block);
    return block;
#endif
  }
  if (left_ < bytes) {
    reserved_ += nextChunkSize_;
    left_ = nextChunkSize_;
#ifndef SYNTHOR_CHECKED_ARENA
    cursor_ = newChunk();
#endif
    nextChunkSize_ = std::min(2 * nextChunkSize_, kLargestChunkSize);
  }
  left_ -= bytes;
#ifdef SYNTHOR_CHECKED_ARENA
  return nullptr;
#else
  char* block = cursor_;
  cursor_ += bytes;
  return block;
#endif
}

#ifndef SYNTHOR_CHECKED_ARENA
// The next chunk of the doubling; the first is the one clear() kept, if any.
char* ChildStore::newChunk() {
  const bool first = nextChunkSize_ == kFirstChunkSize && !firstIsSpare_;
  if (first && spare_) {
    chunks_.push_back(std::move(spare_));
  } else {
    auto* chunk = static_cast<char*>(std::malloc(nextChunkSize_));
    if (!chunk) throw std::bad_alloc();
    chunks_.emplace_back(chunk);
  }
  if (first && chunks_.size() == 1) firstIsSpare_ = true;
  return chunks_.back().get();
}
#endif

}  // namespace synthor
