/*
 * Gathers the readings of one word, links each to the same previous word, and hands the word on as
 * one token or gives the readings up.
 */
#include "input/WordReadings.h"

#include "engine/SymbolMatch.h"
#include "grammar/Grammar.h"
#include "grammar/Symbol.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

void WordReadings::add(Token* reading) {
  reading->setPrevious(previous_);
  readings_.push_back(reading);
  // Synonyms are matched against the given reading alone, so a derived reading never sets off
  // another synonym.
  for (const Symbol* synonym : grammar_.synonyms()) {
    if (!tokenMatches(*reading, *synonym, &arena_.strings())) continue;
    Token* derived = rewrite(*synonym, *reading, arena_);
    derived->setPrevious(previous_);
    readings_.push_back(derived);
  }
}

Token* WordReadings::word() {
  if (readings_.size() == 1) return readings_.front();
  Token* set = arena_.readingSet(arena_.children(readings_), "", "", "", "", "", "");
  set->setPrevious(previous_);
  return set;
}

void WordReadings::drop() {
  for (Token* dropped : readings_) arena_.destroy(dropped);
  readings_.clear();
}

}  // namespace synthor
