// The slots of an open-addressing hash table, the part every such table of the program shares.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Assert.h"
#include "base/Budget.h"

namespace synthor {

// One flat array of slots, a power of two long, probed linearly from a key's home place and kept
// at most half full (or as full as its owner asks). A look-up touches one or two cache lines, where
// a node-based table follows a chain of heap blocks and makes one per key. What a slot holds, and
// when it counts as in use, is the owner's: it passes `inUse` (true for a slot that holds a key)
// and where a slot's key belongs (`home`, its hash or any mix of it; the mask keeps the low bits).
template <class Slot>
class ProbedSlots {
 public:
  // Whether one more key needs more slots than there are, with at most `most` in `of` slots in
  // use (half, unless the owner's slots are small enough to probe further).
  bool fullFor(std::size_t keys, std::size_t most = 1, std::size_t of = 2) const {
    return of * (keys + 1) > most * slots_.size();
  }

  // Along the probe of `home`, the first slot that holds the key (`holdsKey`) or is free.
  template <class InUse, class HoldsKey>
  const Slot& find(std::size_t home, InUse inUse, HoldsKey holdsKey) const {
    SYNTHOR_ASSERT(!slots_.empty());
    const std::size_t mask = slots_.size() - 1;
    std::size_t probed = 0;
    for (std::size_t at = home & mask;; at = (at + 1) & mask) {
      // The owner grows the table before it fills: a probe ends at a free slot.
      SYNTHOR_ASSERT(++probed <= slots_.size());
      const Slot& slot = slots_[at];
      if (!inUse(slot) || holdsKey(slot)) return slot;
    }
  }
  template <class InUse, class HoldsKey>
  Slot& find(std::size_t home, InUse inUse, HoldsKey holdsKey) {
    return const_cast<Slot&>(std::as_const(*this).find(home, inUse, holdsKey));
  }

  // A parse's table asks its budget before it grows, while the old slots are still held.
  void chargeGrowthTo(Budget& budget) { budget_ = &budget; }

  // Doubles the slots, or makes `first` (a power of two) of them, and places again every slot
  // in use. A new slot is `empty`, which must not count as in use.
  template <class InUse, class Home>
  void grow(std::size_t first, InUse inUse, Home home, const Slot& empty = Slot()) {
    if (budget_) budget_->checkGrowth((slots_.empty() ? first : 2 * slots_.size()) * sizeof(Slot));
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? first : 2 * old.size(), empty);
    for (const Slot& slot : old) {
      if (!inUse(slot)) continue;
      find(home(slot), inUse, [](const Slot&) { return false; }) = slot;
    }
  }

  // For an owner that empties the table in constant time: a slot is in use only while its
  // `stamp` is the current `round`, and a new round begins. After 2^32 rounds the count
  // begins again, with every stamp cleared, so that no slot looks current by chance.
  void nextRound(std::uint32_t Slot::*stamp, std::uint32_t& round) {
    if (++round != 0) return;
    for (Slot& slot : slots_) slot.*stamp = 0;
    round = 1;
  }
  std::size_t bytesHeld() const { return slots_.capacity() * sizeof(Slot); }
  std::size_t size() const { return slots_.size(); }

  // Empties the table for reuse: with `keep` slots or fewer, every slot becomes `empty` and the
  // room stays; with more, the slots go back to the heap.
  void clear(std::size_t keep, const Slot& empty = Slot()) {
    if (slots_.size() > keep) {
      std::vector<Slot>().swap(slots_);
    } else {
      std::fill(slots_.begin(), slots_.end(), empty);
    }
  }

 private:
  std::vector<Slot> slots_;
  Budget* budget_ = nullptr;
};

}  // namespace synthor
