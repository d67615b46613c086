/*
 * Renders rule bodies as text without recursion. appendTo keeps a stack of pending nodes and text
 * pieces; each unfold writes what comes first and pushes the rest in reverse, so that the stack
 * pops it in reading order.
 */
#include "grammar/Expression.h"

#include "grammar/Symbol.h"

namespace synthor {

std::string RegExpr::toString(std::size_t most) const {
  std::string text;
  appendTo(text, most);
  return text;
}

void RegExpr::appendTo(std::string& text, std::size_t most) const {
  const std::size_t start = text.size();
  std::vector<Pending> pending{{this, nullptr}};
  // The length counts from `start`, so text already in the string does not use up the limit. With
  // `most` 5, "(a b)" is finished, while a longer text ends with at least 6 characters, which
  // tells the caller that it was cut.
  while (!pending.empty() && (most == 0 || text.size() - start <= most)) {
    // A copy, because unfold pushes onto `pending` and may move its elements.
    const Pending next = pending.back();
    pending.pop_back();
    if (next.expr) {
      next.expr->unfold(text, pending);
    } else {
      text += next.text;
    }
  }
}

void RegExpr::unfold(std::string& text, std::vector<Pending>&) const { text += "RegExpr"; }

LiteralExpr::LiteralExpr(Symbol* symbol_) : RegExpr(Kind::literal), symbol(symbol_) {}

void LiteralExpr::unfold(std::string& text, std::vector<Pending>&) const { symbol->appendTo(text); }

SequenceExpr::SequenceExpr(RegExpr* first_, RegExpr* second_)
    : RegExpr(Kind::sequence), first(first_), second(second_) {}

// "(first second)"
void SequenceExpr::unfold(std::string& text, std::vector<Pending>& pending) const {
  text += "(";
  // For "(a b)" the stack then pops a, the space, b and the closing bracket.
  pending.insert(pending.end(),
                 {{nullptr, ")"}, {second, nullptr}, {nullptr, " "}, {first, nullptr}});
}

AlternationExpr::AlternationExpr(RegExpr* left_, RegExpr* right_)
    : RegExpr(Kind::alternation), left(left_), right(right_) {}

// "(left||right)"
void AlternationExpr::unfold(std::string& text, std::vector<Pending>& pending) const {
  text += "(";
  pending.insert(pending.end(),
                 {{nullptr, ")"}, {right, nullptr}, {nullptr, "||"}, {left, nullptr}});
}

RepetitionExpr::RepetitionExpr(RegExpr* sub_) : RegExpr(Kind::repetition), sub(sub_) {}

void RepetitionExpr::unfold(std::string&, std::vector<Pending>& pending) const {
  // The star lies beneath `sub`, so it is written only after everything `sub` unfolds to.
  pending.insert(pending.end(), {{nullptr, "*"}, {sub, nullptr}});
}

OptionalExpr::OptionalExpr(RegExpr* sub_) : RegExpr(Kind::optional), sub(sub_) {}

void OptionalExpr::unfold(std::string&, std::vector<Pending>& pending) const {
  pending.insert(pending.end(), {{nullptr, "?"}, {sub, nullptr}});
}

}  // namespace synthor
