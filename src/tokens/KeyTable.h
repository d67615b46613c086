// Numbers for byte strings, in an open-addressing table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace synthor {

// Gives each distinct key the numbers 1, 2, 3, ... in order of first sight. The slots are one
// flat array probed linearly (a look-up touches one or two cache lines, where a node-based map
// follows a chain of heap blocks); the keys are copied into large chunks where they stay put.
class KeyTable {
 public:
  KeyTable() = default;
  KeyTable(const KeyTable&) = delete;
  KeyTable& operator=(const KeyTable&) = delete;

  std::uint32_t intern(std::string_view key);
  std::size_t size() const { return count_; }
  // What the table holds from the heap: its slots and its key chunks.
  std::size_t bytesHeld() const { return slots_.capacity() * sizeof(Slot) + chunkBytes_; }

 private:
  struct Slot {
    const char* key = nullptr;
    std::uint64_t hash = 0;
    std::uint32_t length = 0;
    std::uint32_t id = 0;  // 0: empty
  };

  // Doubles the slots (at most half of them in use), placing every key again.
  void grow();
  std::size_t place(std::uint64_t hash) const;
  const char* keep(std::string_view key);

  std::vector<Slot> slots_;
  std::uint32_t count_ = 0;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::size_t chunkBytes_ = 0;
};

}  // namespace synthor
