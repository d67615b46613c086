#include "tokens/KeyTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 1024;  // a power of two
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

std::uint32_t KeyTable::intern(std::string_view key) {
  if (2 * (static_cast<std::size_t>(count_) + 1) > slots_.size()) grow();
  const std::uint64_t hash = std::hash<std::string_view>()(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = place(hash);; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.id == 0) {
      if (key.size() > UINT32_MAX || count_ == UINT32_MAX) {
        throw std::length_error("structure key table full");
      }
      slot.key = keep(key);
      slot.hash = hash;
      slot.length = static_cast<std::uint32_t>(key.size());
      slot.id = ++count_;
      return slot.id;
    }
    if (slot.hash == hash && slot.length == key.size() &&
        std::memcmp(slot.key, key.data(), key.size()) == 0) {
      return slot.id;
    }
  }
}

std::size_t KeyTable::place(std::uint64_t hash) const {
  // The hash's high bits mixed into the low ones that the mask keeps.
  return static_cast<std::size_t>(hash ^ (hash >> 29)) & (slots_.size() - 1);
}

void KeyTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot());
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.id == 0) continue;
    std::size_t at = place(slot.hash);
    while (slots_[at].id != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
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
