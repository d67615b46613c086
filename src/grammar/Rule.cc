/*
 * Builds a rule, finding its body's first symbols once on construction, and renders it as text.
 */
#include "grammar/Rule.h"

#include "grammar/Expression.h"
#include "grammar/Symbol.h"

namespace synthor {

// The body is dereferenced here and must not be null.
Rule::Rule(Symbol* lhs_, RegExpr* body_, char kind_, const SourceSpan& source_)
    : lhs(lhs_), body(body_), kind(kind_), firstSymbols(firstSymbolsOf(*body_)), source(source_) {}

// For left side S, the three kinds start "S=  ", "S=+  " and "S= ! ".
std::string Rule::toString(std::size_t most) const {
  return lhs->toString() + "=" + (kind == '+' ? "+ " : " ") + (kind == '!' ? "! " : " ") +
         body->toString(most);
}

}  // namespace synthor
