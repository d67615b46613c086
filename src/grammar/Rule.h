// Compiled grammar rules.
#pragma once

#include <string>

#include "grammar/FirstSymbols.h"
#include "grammar/SourceSpan.h"

namespace synthor {

class RegExpr;
class Symbol;

class Rule {
 public:
  // ' ' for "=", '+' for "=+" (never wraps a single token), '!' for "=!" (never the root).
  Rule(Symbol* lhs, RegExpr* body, char kind, const SourceSpan& source = {});

  // The rule's text; with `most`, cut a little past that many bytes (see RegExpr::toString).
  virtual std::string toString(std::size_t most = 0) const;
  virtual ~Rule() = default;

  Symbol* const lhs;
  RegExpr* const body;
  const char kind;
  // Recorded once the grammar is read (Grammar::recordFirstSymbols), shared by every parse.
  FirstSymbols firstSymbols;
  // Where the rule stands in the grammar text, from its left-hand side to its ";".
  const SourceSpan source;
};

}  // namespace synthor
