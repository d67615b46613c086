// Numbers for byte strings, in an open-addressing table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Arena.h"
#include "base/ProbedSlots.h"

namespace synthor {

// Gives each distinct key the numbers 1, 2, 3, ... in order of first sight. The keys are
// copied into large chunks where they stay put. clear() readies the table for another sentence
// and keeps the first size of slots and the first chunk, which most sentences need and no more;
// what the table reports holding is what a new table would hold.
class KeyTable {
 public:
  KeyTable();
  KeyTable(const KeyTable&) = delete;
  KeyTable& operator=(const KeyTable&) = delete;

  std::uint32_t intern(std::string_view key);
  std::size_t size() const { return count_; }
  // What the table holds from the heap: its slots and its key chunks. Slots that clear() kept
  // count from the first key on, when a new table would make them.
  std::size_t bytesHeld() const { return (count_ ? slots_.bytesHeld() : 0) + keys_.bytesHeld(); }
  // Forgets every key: the numbers begin again at 1.
  void clear();

 private:
  struct Slot {
    const char* key = nullptr;
    std::uint64_t hash = 0;
    std::uint32_t length = 0;
    std::uint32_t id = 0;  // 0: empty
  };

  static bool inUse(const Slot& slot) { return slot.id != 0; }
  static std::size_t home(std::uint64_t hash);
  static std::size_t homeOf(const Slot& slot) { return home(slot.hash); }
  const char* keep(std::string_view key);

  ProbedSlots<Slot> slots_;
  std::uint32_t count_ = 0;
  Arena keys_;
};

}  // namespace synthor
