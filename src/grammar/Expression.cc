#include "grammar/Expression.h"

#include "grammar/Symbol.h"

namespace synthor {

std::string RegExpr::toString() const { return "RegExpr"; }

LiteralExpr::LiteralExpr(Symbol* symbol_) : symbol(symbol_) {}

std::string LiteralExpr::toString() const { return symbol->toString(); }

SequenceExpr::SequenceExpr(RegExpr* first_, RegExpr* second_) : first(first_), second(second_) {}

std::string SequenceExpr::toString() const {
  return "(" + first->toString() + " " + second->toString() + ")";
}

AlternationExpr::AlternationExpr(RegExpr* left_, RegExpr* right_) : left(left_), right(right_) {}

std::string AlternationExpr::toString() const {
  return "(" + left->toString() + "||" + right->toString() + ")";
}

RepetitionExpr::RepetitionExpr(RegExpr* sub_) : sub(sub_) {}

std::string RepetitionExpr::toString() const { return sub->toString() + "*"; }

OptionalExpr::OptionalExpr(RegExpr* sub_) : sub(sub_) {}

std::string OptionalExpr::toString() const { return sub->toString() + "?"; }

}  // namespace synthor
