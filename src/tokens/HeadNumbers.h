// Numbers for the texts that tokens' strings render to, found by where the strings lie.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ProbedSlots.h"
#include "tokens/KeyTable.h"
#include "tokens/Token.h"

namespace synthor {

// Equal texts get equal numbers, unequal ones unequal numbers; no text gets 0. A sentence's
// tokens refer to few distinct strings (its pool's and its grammar's), and these stay, unchanged,
// at their addresses while the sentence is parsed: the numbers are kept by the strings'
// addresses, and a text is rendered and looked up only for a combination not seen before.
class HeadNumbers {
 public:
  // A word's whole rendering (all six strings).
  std::uint32_t ofWord(const TagStrings& strings) { return of(Kind::word, strings); }
  // A constituent's rendering up to its children (its tags and word form).
  std::uint32_t ofGroup(const TagStrings& strings) { return of(Kind::group, strings); }
  // Inline: the budget asks at every check.
  std::size_t bytesHeld() const {
    return slots_.bytesHeld() + entries_.capacity() * sizeof(Entry) + texts_.bytesHeld();
  }
  // Forgets every number, for another sentence: its strings may lie where this one's did.
  void clear();
  // The budget this table asks before it grows (see ProbedSlots::chargeGrowthTo).
  void chargeGrowthTo(Budget& budget) { slots_.chargeGrowthTo(budget); }

 private:
  enum class Kind : std::uint32_t { word, group };
  using Addresses = std::array<const std::string*, 6>;
  struct Entry {
    Addresses strings;
    Kind kind;
    std::uint32_t number;
  };
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = 0;  // plus one; 0: empty
  };

  std::uint32_t of(Kind kind, const TagStrings& strings);
  std::uint32_t numberText(Kind kind, const TagStrings& strings);
  static bool inUse(const Slot& slot) { return slot.entry != 0; }
  static std::size_t homeOf(const Slot& slot) { return slot.hash; }

  ProbedSlots<Slot> slots_;
  std::vector<Entry> entries_;
  KeyTable texts_;
  std::string text_;  // reused between calls
};

}  // namespace synthor
