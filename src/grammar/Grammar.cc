#include "grammar/Grammar.h"

#include "grammar/SymbolCompile.h"

namespace synthor {

TagField* Grammar::newField(TagSet* tags, std::string rewriter) {
  return keep(fields_, std::make_unique<TagField>(tags ? tags : newTagSet(), std::move(rewriter)));
}

Symbol* Grammar::newSymbol(TagField* function, TagField* form, TagField* function2, TagField* form2,
                           TagField* wordForms, TagField* baseForms) {
  auto field = [this](TagField* given) { return given ? given : newField(); };
  return keep(symbols_, std::make_unique<Symbol>(field(function), field(form), field(function2),
                                                 field(form2), field(wordForms), field(baseForms)));
}

const Rule* Grammar::addRule(Symbol* lhs, RegExpr* body, char kind, const SourceSpan& source) {
  const Rule* rule = keep(ownedRules_, std::make_unique<Rule>(lhs, body, kind, source));
  rules_.push_back(rule);
  return rule;
}

void Grammar::compile() {
  tagTable_.restart();
  for (const std::unique_ptr<Symbol>& symbol : symbols_) internTags(*symbol, tagTable_);
  for (const std::unique_ptr<Symbol>& symbol : symbols_) {
    symbol->test = compileSymbol(*symbol, tagTable_);
  }
}

}  // namespace synthor
