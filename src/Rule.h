// Compiled grammar rules.
#pragma once

#include <string>
#include <vector>

class RegExpr;
class Symbol;
struct SRNode;

class Rule {
 public:
  // ' ' for "=", '+' for "=+" (never wraps a single token), '!' for "=!" (never the root).
  Rule(Symbol* lhs, RegExpr* body, char kind);

  // One rule attempt: every constituent the rule builds that begins with a frontier state,
  // each paired with a new state. The caller owns the states.
  virtual std::vector<SRNode*> match(std::vector<SRNode*>* frontier);
  virtual std::string toString() const;
  virtual ~Rule() = default;

  static unsigned matchInvoked;

  Symbol* const lhs;
  RegExpr* const body;
  const char kind;
};

// The grammar's rules in file order.
extern std::vector<Rule*>& rules;
