// Numbers for the structures of tokens: equal numbers for tokens that render alike.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tokens/ChildRange.h"
#include "tokens/HeadNumbers.h"
#include "tokens/TupleTable.h"

namespace synthor {

class Token;
struct TagStrings;

// Two tokens of one sentence get the same number exactly when their debug renderings are equal
// (the duplicate check of the exact engine compares those), but a number costs only a few
// integers: a word's is that of its text (see HeadNumbers), a constituent's that of a tuple, the
// number of its head's text and its children's numbers.
// Each token keeps its number once given. The strings the tokens refer to must stay at their
// addresses while the numbers are in use: the sentence's and the grammar's do.
class StructureIds {
 public:
  std::uint32_t of(const Token& token);
  // The number of the token that rewriting `token` to `strings` would make (see
  // TokenArena::rewrite), `token`'s children numbered.
  std::uint32_t ofRewritten(const Token& token, const TagStrings& strings);
  // The number of a word with `strings`.
  std::uint32_t ofWord(const TagStrings& strings);
  // The number of a constituent with the head `strings` over children numbered `children`.
  std::uint32_t ofGroup(const TagStrings& strings, const std::vector<std::uint32_t>& children);
  // The same over `children`, which have their numbers.
  std::uint32_t ofGroup(const TagStrings& strings, ChildRange children);
  // The number of an ambiguous word over `readings`, which have their numbers.
  std::uint32_t ofReadings(ChildRange readings);
  // What the numbers hold from the heap.
  std::size_t bytesUsed() const { return heads_.bytesHeld() + tuples_.bytesHeld(); }
  // Forgets every number, for another sentence.
  void clear();
  // The budget the tables ask before they grow.
  void chargeGrowthTo(Budget& budget) {
    heads_.chargeGrowthTo(budget);
    tuples_.chargeGrowthTo(budget);
  }

 private:
  // The first number of a tuple: a word's or a head's text, or none for an ambiguous word.
  static constexpr std::uint32_t kReadings = 0;

  std::uint32_t ofTuple(std::uint32_t head, ChildRange children);
  // The number of `token`, its children numbered.
  std::uint32_t numberOf(const Token& token);

  HeadNumbers heads_;
  TupleTable tuples_;
  // Reused between calls: a tuple, and the tokens still to number, each with whether its
  // children are on the stack above it.
  std::vector<std::uint32_t> tuple_;
  std::vector<std::pair<const Token*, bool>> pending_;
};

}  // namespace synthor
