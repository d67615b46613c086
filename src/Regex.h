// Regular expressions over symbols: the bodies of grammar rules.
#pragma once

#include <string>

class Symbol;
class Tree;

// Expression nodes are built once by the grammar reader, never changed and never freed; a node
// may be shared (a+ is a sequence of a and a repetition of the same a).
class RegExpr {
 public:
  // Extends every branch of the match tree by this expression, in place.
  virtual void match(Tree* tree) const;
  virtual std::string toString() const;
  virtual ~RegExpr() = default;

  static unsigned matchInvoked;
};

class LiteralExpr : public RegExpr {
 public:
  explicit LiteralExpr(Symbol* symbol);
  void match(Tree* tree) const override;
  std::string toString() const override;

  Symbol* const symbol;
};

class SequenceExpr : public RegExpr {
 public:
  SequenceExpr(RegExpr* first, RegExpr* second);
  void match(Tree* tree) const override;
  std::string toString() const override;

  RegExpr* const first;
  RegExpr* const second;
};

class AlternationExpr : public RegExpr {
 public:
  AlternationExpr(RegExpr* left, RegExpr* right);
  void match(Tree* tree) const override;
  std::string toString() const override;

  RegExpr* const left;
  RegExpr* const right;
};

// Zero or more repetitions; greedy, and gives nothing back to what follows.
class RepetitionExpr : public RegExpr {
 public:
  explicit RepetitionExpr(RegExpr* sub);
  void match(Tree* tree) const override;
  std::string toString() const override;

  RegExpr* const sub;

 private:
  bool repeatOnce(Tree* once) const;
};

class OptionalExpr : public RegExpr {
 public:
  explicit OptionalExpr(RegExpr* sub);
  void match(Tree* tree) const override;
  std::string toString() const override;

  RegExpr* const sub;
};
