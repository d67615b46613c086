/*
 * Holds a grammar rule's two sides and writes it back as text; the length limit reaches only the
 * body, never the left-hand side.
 */
#include "grammar/Rule.h"

#include "grammar/Expression.h"
#include "grammar/Symbol.h"

namespace synthor {

Rule::Rule(Symbol* lhs_, RegExpr* body_, char kind_, const SourceSpan& source_)
    : lhs(lhs_), body(body_), kind(kind_), source(source_) {}

std::string Rule::toString(std::size_t most) const {
  std::string text;
  lhs->appendTo(text);
  text.append("=").append(kind == '+' ? "+ " : " ").append(kind == '!' ? "! " : " ");
  body->appendTo(text, most);
  return text;
}

}  // namespace synthor
