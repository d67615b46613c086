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
  if (left_ < key.size()) {
    const std::size_t size = std::max(kChunk, key.size());
    chunks_.emplace_back(new char[size]);
    chunkBytes_ += size;
    cursor_ = chunks_.back().get();
    left_ = size;
  }
  char* kept = cursor_;
  std::copy(key.begin(), key.end(), kept);
  cursor_ += key.size();
  left_ -= key.size();
  return kept;
}

}  // namespace synthor
