// Regular expressions over symbols: the bodies of grammar rules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace synthor {

class Symbol;

// Expression nodes are built once by the grammar reader and owned by the grammar; a node may be
// shared (a+ is a sequence of a and a repetition of the same a). Matching is the engine's part
// (engine/ExpressionMatch.h), which dispatches on the kind.
class RegExpr {
 public:
  // Which of the classes below an expression is: the engine dispatches on it in its inner loop.
  enum class Kind { other, literal, sequence, alternation, repetition, optional };

  explicit RegExpr(Kind kind_ = Kind::other) : kind(kind_) {}
  // What is still to be written of a rendering: an expression, or else a piece of text.
  struct Pending {
    const RegExpr* expr;
    const char* text;
  };

  // The fully bracketed text of the expression. Built in a loop: a body of many thousand
  // symbols nests as deep. With `most`, it stops once the text is longer than that: shared
  // subexpressions make the text of a short rule exponentially long (":N++++...").
  std::string toString(std::size_t most = 0) const;
  // Appends what toString(most) returns.
  void appendTo(std::string& text, std::size_t most = 0) const;
  // One step of toString(): appends this node's own text to `text` and pushes what follows it,
  // last first, onto `pending`.
  virtual void unfold(std::string& text, std::vector<Pending>& pending) const;
  virtual ~RegExpr() = default;

  const Kind kind;
};

class LiteralExpr : public RegExpr {
 public:
  explicit LiteralExpr(Symbol* symbol);
  void unfold(std::string& text, std::vector<Pending>& pending) const override;

  Symbol* const symbol;
};

class SequenceExpr : public RegExpr {
 public:
  SequenceExpr(RegExpr* first, RegExpr* second);
  void unfold(std::string& text, std::vector<Pending>& pending) const override;

  RegExpr* const first;
  RegExpr* const second;
};

class AlternationExpr : public RegExpr {
 public:
  AlternationExpr(RegExpr* left, RegExpr* right);
  void unfold(std::string& text, std::vector<Pending>& pending) const override;

  RegExpr* const left;
  RegExpr* const right;
};

// Zero or more repetitions; greedy, and gives nothing back to what follows.
class RepetitionExpr : public RegExpr {
 public:
  explicit RepetitionExpr(RegExpr* sub);
  void unfold(std::string& text, std::vector<Pending>& pending) const override;

  RegExpr* const sub;
};

class OptionalExpr : public RegExpr {
 public:
  explicit OptionalExpr(RegExpr* sub);
  void unfold(std::string& text, std::vector<Pending>& pending) const override;

  RegExpr* const sub;
};

}  // namespace synthor
