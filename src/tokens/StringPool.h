// The tag strings of one sentence's tokens, each kept once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Arena.h"
#include "base/Assert.h"
#include "base/ProbedSlots.h"
#include "tokens/Token.h"

namespace synthor {

// Tokens refer to their six strings instead of holding copies: a sentence has few distinct tags
// and words, and its tokens are copied by the thousand. Every string keeps its address until the
// pool goes, with the arena that owns it, after the sentence's tokens.
class StringPool {
 public:
  // A number a reader keeps with one of the pool's strings, and the version of what it comes
  // from: the engine keeps a tag's number in its grammar's tag table here, so that it looks each
  // distinct string up once instead of each token's six. A sentence's tokens are tested by one
  // grammar.
  struct Note {
    std::uint32_t value = 0;
    std::uint32_t version = 0;  // 0: none yet
  };

  StringPool();
  ~StringPool();
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;

  // The pool's string equal to `text`. A string of this pool comes back as it is, without a
  // look-up, which makes copying a token cheap.
  const std::string& intern(std::string_view text);
  std::size_t size() const { return count_; }
  // The pool's tuple of the six strings, each interned first: equal tuples are one object, which
  // lives as long as the pool's strings. The strings must stay at their addresses, unchanged,
  // until the pool is cleared (the grammar's and the pool's own do): the pool remembers the
  // last tuples it found for such addresses, since constituents and rewritten copies are made
  // from the same few strings again and again.
  const TagStrings& tuple(const TagStrings& strings);
  // The tuple of six strings that are already the pool's (as intern() returned them).
  const TagStrings& tupleOfPooled(const TagStrings& pooled);
  // The note kept with `pooled`, a string that intern() returned.
  Note& noteOf(const std::string& pooled) const {
    SYNTHOR_ASSERT(holds(pooled));
    return noteOfPooled(pooled);
  }
  // The same, for a caller that knows the string is some pool's but not which.
  static Note& noteOfPooled(const std::string& pooled) {
    return reinterpret_cast<const Entry&>(pooled).note;
  }
  // Whether `text` is one of the pool's strings (not merely equal to one).
  bool holds(const std::string& text) const;
  // What the pool holds from the heap: its strings (with the text of long ones) and its slots.
  // What clear() kept counts once it is used again, as a new pool's would. Inline: the budget
  // asks at every check.
  std::size_t bytesHeld() const {
    return memory_.bytesHeld() + (count_ ? slots_.bytesHeld() : 0) + longBytes_ +
           tupleMemory_.bytesHeld() + (tupleCount_ ? tupleSlots_.bytesHeld() : 0);
  }
  // Forgets every string, for another sentence; keeps the first chunk of strings, and the slots
  // while there are no more than a new pool makes first.
  void clear();

 private:
  static constexpr std::uint32_t kChunkStrings = 128;  // a power of two
  // A string and its note; the string comes first, so that a reference to it is one to its entry.
  struct Entry {
    std::string text;
    mutable Note note;
  };
  static_assert(std::is_standard_layout<Entry>::value, "a string's address is its entry's");

  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = 0;  // of the string, plus one; 0: empty
  };

  // A tuple found for six addresses, in the current round of the pool.
  struct RecentTuple {
    const std::string* addresses[6] = {};
    const TagStrings* tuple = nullptr;
    std::uint32_t round = 0;
  };
  static constexpr std::size_t kRecentTuples = 64;  // a power of two

  struct TupleSlot {
    std::uint32_t hash = 0;
    const TagStrings* tuple = nullptr;  // null: empty
  };

  const std::string* held(std::string_view text) const;
  const std::string& at(std::uint32_t index) const;
  const std::string& add(std::string_view text);
  void destroyEntries();
  static bool inUse(const Slot& slot) { return slot.index != 0; }
  static std::size_t homeOf(const Slot& slot) { return slot.hash; }
  static bool tupleInUse(const TupleSlot& slot) { return slot.tuple != nullptr; }
  static std::size_t tupleHomeOf(const TupleSlot& slot) { return slot.hash; }

  const Entry empty_{};
  // The strings in chunks of kChunkStrings entries, each a chunk of the arena, made as they are
  // added.
  Arena memory_;
  std::vector<Entry*> chunks_;
  ProbedSlots<Slot> slots_;
  std::uint32_t count_ = 0;
  std::size_t longBytes_ = 0;  // the heap blocks of strings too long to sit in place
  // The tuples, found by the addresses of their strings.
  Arena tupleMemory_;
  ProbedSlots<TupleSlot> tupleSlots_;
  std::uint32_t tupleCount_ = 0;
  std::array<RecentTuple, kRecentTuples> recentTuples_;
  std::uint32_t round_ = 1;  // recent tuples of other rounds are forgotten
};

}  // namespace synthor
