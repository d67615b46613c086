#include "tokens/StringPool.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 64;  // a power of two

// FNV-1a: tags and words are a few bytes long, where it beats a block hash.
std::uint32_t hashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : text) hash = (hash ^ byte) * 1099511628211ull;
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// The heap block a string holds besides itself: none while its text fits in place.
std::size_t heapBytes(const std::string& text) {
  static const std::size_t inPlace = std::string().capacity();
  return text.capacity() > inPlace ? text.capacity() + 1 : 0;
}

}  // namespace

const std::string& StringPool::intern(std::string_view text) {
  if (text.empty()) return empty_.text;
  if (const std::string* own = held(text)) return *own;
  if (slots_.fullFor(count_)) slots_.grow(kFirstSlots, inUse, homeOf);
  const std::uint32_t hash = hashOf(text);
  Slot& slot = slots_.find(hash, inUse, [&](const Slot& kept) {
    return kept.hash == hash && at(kept.index - 1) == text;
  });
  if (slot.index != 0) return at(slot.index - 1);
  const std::string& added = add(text);
  slot = {hash, count_};
  return added;
}

// A string's text lies within the string itself when it is short: such a string of the pool is
// found by its address, in one of the few chunks.
const std::string* StringPool::held(std::string_view text) const {
  const auto address = reinterpret_cast<std::uintptr_t>(text.data());
  for (const auto& chunk : chunks_) {
    const auto first = reinterpret_cast<std::uintptr_t>(chunk.get());
    if (address < first || address >= first + kChunkStrings * sizeof(Entry)) continue;
    const std::string& candidate = chunk[(address - first) / sizeof(Entry)].text;
    if (candidate.data() == text.data() && candidate.size() == text.size()) return &candidate;
    return nullptr;
  }
  return nullptr;
}

bool StringPool::holds(const std::string& text) const {
  if (&text == &empty_.text) return true;
  const auto address = reinterpret_cast<std::uintptr_t>(&text);
  for (const auto& chunk : chunks_) {
    const auto first = reinterpret_cast<std::uintptr_t>(chunk.get());
    const std::size_t offset = address - first;
    if (address >= first && offset < kChunkStrings * sizeof(Entry)) {
      return offset % sizeof(Entry) == 0;
    }
  }
  return false;
}

const std::string& StringPool::at(std::uint32_t index) const {
  return chunks_[index / kChunkStrings][index % kChunkStrings].text;
}

const std::string& StringPool::add(std::string_view text) {
  if (count_ == UINT32_MAX) throw std::length_error("string pool full");
  if (count_ % kChunkStrings == 0) {
    chunks_.push_back(spare_ ? std::move(spare_)
                             : std::unique_ptr<Entry[]>(new Entry[kChunkStrings]));
  }
  std::string& added = chunks_.back()[count_ % kChunkStrings].text;
  added.assign(text.data(), text.size());
  longBytes_ += heapBytes(added);
  ++count_;
  return added;
}

// A kept string gives back a long text's block, so that it holds what a new one would.
void StringPool::clear() {
  if (!chunks_.empty() && !spare_) {
    spare_ = std::move(chunks_.front());
    const std::uint32_t used = std::min(count_, kChunkStrings);
    for (Entry* entry = spare_.get(); entry != spare_.get() + used; ++entry) {
      if (heapBytes(entry->text) != 0) {
        std::string().swap(entry->text);
      } else {
        entry->text.clear();
      }
      entry->note = Note();
    }
  }
  chunks_.clear();
  if (count_ != 0 || slots_.size() > kFirstSlots) slots_.clear(kFirstSlots);
  count_ = 0;
  longBytes_ = 0;
}

}  // namespace synthor
