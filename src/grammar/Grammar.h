// A compiled grammar: its rules and synonym definitions, and everything they are built from.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grammar/Expression.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"
#include "grammar/TagTable.h"

namespace synthor {

// Owns every tag set, tag field, symbol, expression node and rule that the grammar reader
// made, in flat lists, so that the grammar is freed in one sweep whatever the depth of its
// expressions. Once read, a grammar is never changed: parses on several threads may share it.
class Grammar {
 public:
  Grammar() = default;
  Grammar(const Grammar&) = delete;
  Grammar& operator=(const Grammar&) = delete;

  // The rules in file order.
  const std::vector<const Rule*>& rules() const { return rules_; }
  // The synonym definitions in file order; the input reader applies them to every reading.
  const std::vector<const Symbol*>& synonyms() const { return synonyms_; }
  // Every tag the grammar's symbols test, numbered.
  const TagTable& tagTable() const { return tagTable_; }

  // Numbers every tag the symbols name and compiles each symbol into its test. The reader
  // calls it once the grammar is complete; whoever adds symbols afterwards calls it again.
  void compile();

  // --- Building, for the grammar reader ---
  TagSet* newTagSet(TagSet tags = {}) {
    return keep(tagSets_, std::make_unique<TagSet>(std::move(tags)));
  }
  TagField* newField(TagSet* tags = nullptr, std::string rewriter = "");
  Symbol* newSymbol(TagField* function = nullptr, TagField* form = nullptr,
                    TagField* function2 = nullptr, TagField* form2 = nullptr,
                    TagField* wordForms = nullptr, TagField* baseForms = nullptr);
  template <class Expr, class... Args>
  Expr* newExpr(Args&&... args) {
    return keep(expressions_, std::make_unique<Expr>(std::forward<Args>(args)...));
  }
  const Rule* addRule(Symbol* lhs, RegExpr* body, char kind, const SourceSpan& source = {});
  void addSynonym(const Symbol* synonym) { synonyms_.push_back(synonym); }

 private:
  template <class Base, class T>
  static T* keep(std::vector<std::unique_ptr<Base>>& owner, std::unique_ptr<T> object) {
    T* raw = object.get();
    owner.push_back(std::move(object));
    return raw;
  }

  TagTable tagTable_;
  std::vector<std::unique_ptr<TagSet>> tagSets_;
  std::vector<std::unique_ptr<TagField>> fields_;
  std::vector<std::unique_ptr<Symbol>> symbols_;
  std::vector<std::unique_ptr<RegExpr>> expressions_;
  std::vector<std::unique_ptr<Rule>> ownedRules_;
  std::vector<const Rule*> rules_;
  std::vector<const Symbol*> synonyms_;
};

}  // namespace synthor
