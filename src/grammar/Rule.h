// Compiled grammar rules.
#pragma once

#include <string>
#include <vector>

namespace synthor {

class RegExpr;
class Symbol;
struct ParseContext;
struct SRNode;

class Rule {
 public:
  // ' ' for "=", '+' for "=+" (never wraps a single token), '!' for "=!" (never the root).
  Rule(Symbol* lhs, RegExpr* body, char kind);

  // One rule attempt: every constituent the rule builds that begins with a frontier state,
  // each paired with a new state. The caller owns the states. (The engine's part,
  // engine/RuleMatch.cc.)
  virtual std::vector<SRNode*> match(std::vector<SRNode*>* frontier, ParseContext& context) const;
  virtual std::string toString() const;
  virtual ~Rule() = default;

  Symbol* const lhs;
  RegExpr* const body;
  const char kind;
};

}  // namespace synthor
