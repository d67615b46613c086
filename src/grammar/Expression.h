// Regular expressions over symbols: the bodies of grammar rules.
#pragma once

#include <string>

namespace synthor {

class Symbol;
class MatchTree;

// Expression nodes are built once by the grammar reader and owned by the grammar; a node may be
// shared (a+ is a sequence of a and a repetition of the same a). Matching is the engine's part
// (engine/ExpressionMatch.cc).
class RegExpr {
 public:
  // Extends every branch of the match tree by this expression, in place.
  virtual void match(MatchTree* tree) const;
  virtual std::string toString() const;
  virtual ~RegExpr() = default;
};

class LiteralExpr : public RegExpr {
 public:
  explicit LiteralExpr(Symbol* symbol);
  void match(MatchTree* tree) const override;
  std::string toString() const override;

  Symbol* const symbol;
};

class SequenceExpr : public RegExpr {
 public:
  SequenceExpr(RegExpr* first, RegExpr* second);
  void match(MatchTree* tree) const override;
  std::string toString() const override;

  RegExpr* const first;
  RegExpr* const second;
};

class AlternationExpr : public RegExpr {
 public:
  AlternationExpr(RegExpr* left, RegExpr* right);
  void match(MatchTree* tree) const override;
  std::string toString() const override;

  RegExpr* const left;
  RegExpr* const right;
};

// Zero or more repetitions; greedy, and gives nothing back to what follows.
class RepetitionExpr : public RegExpr {
 public:
  explicit RepetitionExpr(RegExpr* sub);
  void match(MatchTree* tree) const override;
  std::string toString() const override;

  RegExpr* const sub;

 private:
  bool repeatOnce(MatchTree* once) const;
};

class OptionalExpr : public RegExpr {
 public:
  explicit OptionalExpr(RegExpr* sub);
  void match(MatchTree* tree) const override;
  std::string toString() const override;

  RegExpr* const sub;
};

}  // namespace synthor
