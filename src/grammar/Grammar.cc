/*
 * Makes the parts of a grammar for its reader, filling in omitted tag sets and fields, and
 * compiles the finished symbols into tests.
 */
#include "grammar/Grammar.h"

#include "grammar/SymbolCompile.h"

namespace synthor {

TagField* Grammar::newField(TagSet* tags, std::string rewriter) {
  return fields_.make(tags ? tags : newTagSet(), std::move(rewriter));
}

Symbol* Grammar::newSymbol(TagField* function, TagField* form, TagField* function2, TagField* form2,
                           TagField* wordForms, TagField* baseForms) {
  auto field = [this](TagField* given) { return given ? given : emptyField(); };
  return symbols_.make(field(function), field(form), field(function2), field(form2),
                       field(wordForms), field(baseForms));
}

const Rule* Grammar::addRule(Symbol* lhs, RegExpr* body, char kind, const SourceSpan& source) {
  const Rule* rule = ownedRules_.make(lhs, body, kind, source);
  // `ownedRules_` holds the rule itself; this list keeps the order in which rules were added.
  rules_.push_back(rule);
  return rule;
}

void Grammar::compile() {
  // Restarted before any symbol is compiled, and every test is replaced below, so that a repeated
  // call leaves all tests on one numbering.
  tagTable_.restart();
  SymbolCompiler compiler(tagTable_);
  symbols_.forEach([&compiler](Symbol& symbol) { symbol.test = compiler.compile(symbol); });
}

}  // namespace synthor
