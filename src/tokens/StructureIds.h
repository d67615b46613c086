// Numbers for the structures of tokens: equal numbers for tokens that render alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  // About what the numbers take: the key store, the table's entries and buckets.
  std::size_t bytesUsed() const;

 private:
  std::uint32_t intern(const Token& token);

  // Copies a new key into the key store, where it stays put.
  std::string_view keep(std::string_view key);

  // The keys live in the store, so that a look-up makes no string.
  std::unordered_map<std::string_view, std::uint32_t> ids_;
  std::vector<std::unique_ptr<char[]>> store_;
  char* storeCursor_ = nullptr;
  std::size_t storeLeft_ = 0;
  std::size_t storeBytes_ = 0;
  std::string key_;  // reused between calls
};

}  // namespace synthor
