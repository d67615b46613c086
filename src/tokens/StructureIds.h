// Numbers for the structures of tokens: equal numbers for tokens that render alike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tokens/KeyTable.h"

namespace synthor {

class Token;

// Two tokens of one sentence get the same number exactly when their debug renderings are equal
// (the duplicate check of the exact engine compares those), but a number costs only the token's
// own strings and its children's numbers. Each token keeps its number once given.
class StructureIds {
 public:
  std::uint32_t of(const Token& token);
  // The number of a structure key (see Token::structureKey): of every token with that key.
  std::uint32_t ofKey(const std::string& key);
  // What the numbers hold from the heap.
  std::size_t bytesUsed() const { return ids_.bytesHeld(); }
  // Forgets every number, for another sentence.
  void clear() { ids_.clear(); }

 private:
  std::uint32_t intern(const Token& token);

  KeyTable ids_;
  // Reused between calls: a key, and the tokens still to number, each with whether its
  // children are on the stack above it.
  std::string key_;
  std::vector<std::pair<const Token*, bool>> pending_;
};

}  // namespace synthor
