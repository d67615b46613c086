// The readings of one word as a reader collects them, and the token that stands for the word.
#pragma once

#include <vector>

namespace synthor {

class Grammar;
class Token;
class TokenArena;

class WordReadings {
 public:
  // The word follows `previous` in the sentence's chain. The readings are collected in
  // `readings`, which the reader keeps from word to word so that its room is reused.
  WordReadings(const Grammar& grammar, TokenArena& arena, Token* previous,
               std::vector<Token*>& readings)
      : grammar_(grammar), arena_(arena), previous_(previous), readings_(readings) {
    readings_.clear();
  }

  // Takes a reading made in the arena, followed by the readings the grammar's synonym
  // definitions derive from it.
  void add(Token* reading);
  // The word: its one reading, or a TokenSet over all of them in the order they were added.
  // There must be at least one.
  Token* word();
  // Destroys the readings taken so far: the word turned out malformed.
  void drop();

 private:
  const Grammar& grammar_;
  TokenArena& arena_;
  Token* const previous_;
  std::vector<Token*>& readings_;
};

}  // namespace synthor
