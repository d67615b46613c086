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
  std::size_t bytesHeld() const {
    return used_ ? slots_.bytesHeld() + steps_.capacity() * sizeof(Step) : 0;
  }
  // For another sentence: forgets every number and gives back the room past the first size.
  void release();
  // The budget this table asks before it grows (see ProbedSlots::chargeGrowthTo).
  void chargeGrowthTo(Budget& budget) {
    slots_.chargeGrowthTo(budget);
    budget_ = &budget;
  }

 private:
  // What a path adds to its parent's: the node's symbol, state and token.
  struct Step {
    const void* symbol;
    const void* state;
    const void* token;
    bool operator==(const Step& other) const {
      return symbol == other.symbol && state == other.state && token == other.token;
    }
  };
  // A path's slot keeps its parent's number and its step's hash, and finds the step by its
  // number: 16 bytes, where a slot holding the whole step would take 40 (a large attempt numbers
  // half a million paths in slots at most half full).
  // A slot is empty unless its `round` is the current one.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t parent = 0;
    std::uint32_t id = 0;
    std::uint32_t round = 0;
  };

  std::uint32_t number(std::uint32_t parent, const Step& step);
  static std::uint32_t hashOf(std::uint32_t parent, const Step& step);
  void keep(const Step& step);

  ProbedSlots<Slot> slots_;
  // The step of path n, at n - 1.
  std::vector<Step> steps_;
  Budget* budget_ = nullptr;
  std::uint32_t round_ = 1;
  std::uint32_t count_ = 0;
  bool used_ = false;
  std::vector<RENode*> unnumbered_;  // reused between calls
};

}  // namespace synthor
