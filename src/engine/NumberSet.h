// A set of numbers that a parse empties often.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ProbedSlots.h"

namespace synthor {

// Nonzero 32-bit numbers in an open-addressing table that clear() empties in constant time,
// keeping its room: once it has grown to what a parse needs, it makes no heap block.
class NumberSet {
 public:
  // Adds `number`; false when it was there already.
  bool insert(std::uint32_t number);
  bool contains(std::uint32_t number) const;
  void clear();
  // What the table holds, from its first number after release() on (the room release() kept
  // counts once used again, as a new set's would).
  std::size_t bytesHeld() const { return used_ ? slots_.bytesHeld() : 0; }
  // Empties the set and gives back the room past the first size.
  void release();
  // The budget this table asks before it grows (see ProbedSlots::chargeGrowthTo).
  void chargeGrowthTo(Budget& budget) { slots_.chargeGrowthTo(budget); }

 private:
  struct Slot {
    std::uint32_t number = 0;
    std::uint32_t round = 0;  // the set's round when the number went in; 0: never used
  };

  static std::size_t home(std::uint32_t number);

  ProbedSlots<Slot> slots_;
  std::uint32_t round_ = 1;
  std::uint32_t count_ = 0;
  bool used_ = false;
};

}  // namespace synthor
