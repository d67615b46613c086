// Numbers for short tuples of 32-bit numbers, in an open-addressing table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Arena.h"
#include "base/ProbedSlots.h"

namespace synthor {

// Gives each distinct tuple the numbers 1, 2, 3, ... in order of first sight. A long sentence
// makes millions of tuples, so a slot is a hash and a number alone (8 bytes): the tuples lie in
// large chunks where they stay put, found by number, each after its length.
class TupleTable {
 public:
  TupleTable();
  TupleTable(const TupleTable&) = delete;
  TupleTable& operator=(const TupleTable&) = delete;

  std::uint32_t intern(const std::vector<std::uint32_t>& tuple);
  std::size_t size() const { return count_; }
  // What the table holds from the heap: its slots, its chunks and its pages of tuple addresses.
  std::size_t bytesHeld() const { return slots_.bytesHeld() + tuples_.bytesHeld() + pageBytes_; }
  // Forgets every tuple, as if new (but for the first chunk of tuples, which counts once used
  // again): the numbers begin again at 1.
  void clear();
  // The budget this table asks before it grows (see ProbedSlots::chargeGrowthTo).
  void chargeGrowthTo(Budget& budget) { slots_.chargeGrowthTo(budget); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t number = 0;  // 0: empty
  };

  static bool inUse(const Slot& slot) { return slot.number != 0; }
  static std::size_t homeOf(const Slot& slot) { return slot.hash; }
  bool holds(std::uint32_t number, const std::vector<std::uint32_t>& tuple) const;
  const std::uint32_t* keep(const std::vector<std::uint32_t>& tuple);
  const std::uint32_t*& addressOf(std::uint32_t number);
  const std::uint32_t* addressOf(std::uint32_t number) const;

  ProbedSlots<Slot> slots_;
  std::uint32_t count_ = 0;
  // Each tuple as its length and its numbers.
  Arena tuples_;
  // Where tuple n lies, at n - 1, in pages that never move (a doubling array would hold its old
  // and new copies at once at its peak).
  std::vector<std::unique_ptr<const std::uint32_t*[]>> pages_;
  std::size_t pageBytes_ = 0;
};

}  // namespace synthor
