#include "tokens/KeyTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 64;   // a power of two
constexpr std::size_t kChunk = 4 * 1024;  // the texts of a sentence's heads: a few dozen

}  // namespace

KeyTable::KeyTable() : keys_({kChunk, kChunk, kChunk, 1}) {}

std::uint32_t KeyTable::intern(std::string_view key) {
  if (slots_.fullFor(count_)) slots_.grow(kFirstSlots, inUse, homeOf);
  const std::uint64_t hash = std::hash<std::string_view>()(key);
  Slot& slot = slots_.find(home(hash), inUse, [&](const Slot& kept) {
    return kept.hash == hash && kept.length == key.size() &&
           std::memcmp(kept.key, key.data(), key.size()) == 0;
  });
  if (slot.id != 0) return slot.id;
  if (key.size() > UINT32_MAX || count_ == UINT32_MAX) {
    throw std::length_error("text table full");
  }
  slot.key = keep(key);
  slot.hash = hash;
  slot.length = static_cast<std::uint32_t>(key.size());
  slot.id = ++count_;
  return slot.id;
}

// The hash's high bits mixed into the low ones that the table's mask keeps.
std::size_t KeyTable::home(std::uint64_t hash) {
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

const char* KeyTable::keep(std::string_view key) {
  if (key.empty()) return "";
  char* kept = static_cast<char*>(keys_.allocate(key.size()));
  std::copy(key.begin(), key.end(), kept);
  return kept;
}

// A table that grew past its first size gives its slots back, so that a long sentence leaves
// no large table behind; the first size is what a new table makes at its first key. The keys'
// first chunk stays.
void KeyTable::clear() {
  if (count_ != 0 || slots_.size() > kFirstSlots) slots_.clear(kFirstSlots);
  count_ = 0;
  keys_.reset();
}

}  // namespace synthor
