#include "grammar/Rule.h"

#include "grammar/Expression.h"
#include "grammar/Symbol.h"

namespace synthor {

Rule::Rule(Symbol* lhs_, RegExpr* body_, char kind_)
    : lhs(lhs_), body(body_), kind(kind_), firstSymbols(firstSymbolsOf(*body_)) {}

std::string Rule::toString(std::size_t most) const {
  return lhs->toString() + "=" + (kind == '+' ? "+ " : " ") + (kind == '!' ? "! " : " ") +
         body->toString(most);
}

}  // namespace synthor
