// The numbering of a rule attempt's distinct match paths (fast engine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ProbedSlots.h"

namespace synthor {

class RENode;

// Two nodes get the same number when they matched the same symbols against the same readings
// of the same states, all the way up; equal paths reduce to equal constituents. Numbers count
// from 1 in the order paths are first seen. The parse keeps one table for all its attempts:
// forget() empties it in constant time and keeps its room.
class PathNumbers {
 public:
  // Starts a new attempt: every number given so far is forgotten.
  void forget();
  // The number of the path ending at `node`, given to it and its ancestors on first sight.
  std::uint32_t of(RENode* node);
  // How many distinct paths have been numbered since forget().
  std::uint32_t size() const { return count_; }
  // What the table holds, from its first number after release() on (the room release() kept
  // counts once used again, as a new table's would).
  std::size_t bytesHeld() const { return used_ ? slots_.bytesHeld() : 0; }
  // For another sentence: forgets every number and gives back the room past the first size.
  void release();
  // The budget this table asks before it grows (see ProbedSlots::chargeGrowthTo).
  void chargeGrowthTo(Budget& budget) { slots_.chargeGrowthTo(budget); }

 private:
  struct Key {
    std::uint32_t parent;
    const void* symbol;
    const void* state;
    const void* token;
    bool operator==(const Key& other) const {
      return parent == other.parent && symbol == other.symbol && state == other.state &&
             token == other.token;
    }
  };
  // A slot is empty unless its `round` is the current one.
  struct Slot {
    Key key{};
    std::uint32_t id = 0;
    std::uint32_t round = 0;
  };

  std::uint32_t number(const Key& key);
  static std::size_t home(const Key& key);

  ProbedSlots<Slot> slots_;
  std::uint32_t round_ = 1;
  std::uint32_t count_ = 0;
  bool used_ = false;
  std::vector<RENode*> unnumbered_;  // reused between calls
};

}  // namespace synthor
