// A compiled grammar: its rules and synonym definitions, and everything they are built from.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "grammar/Expression.h"
#include "grammar/Pile.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"
#include "grammar/TagTable.h"

namespace synthor {

// Owns every tag set, tag field, symbol, expression node and rule that the grammar reader
// made, in piles (a few blocks of each kind), so that the grammar is made without a heap block per
// part and freed in one sweep whatever the depth of its expressions. Once read, a grammar is never
// changed: parses on several threads may share it.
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
  // Gives each rule the first symbols that `record` works out for it. The engine does, by running
  // an attempt of each rule (engine/FailedAttempt.h), once the grammar is read.
  template <class Record>
  void recordFirstSymbols(Record record) {
    ownedRules_.forEach([&record](Rule& rule) { rule.firstSymbols = record(rule); });
  }

  // --- Building, for the grammar reader ---
  TagSet* newTagSet(TagSet tags = {}) { return tagSets_.make(std::move(tags)); }
  TagField* newField(TagSet* tags = nullptr, std::string rewriter = "");
  // The field without tags and rewriter that every symbol leaving a field out shares; nobody
  // changes it.
  TagField* emptyField() { return &emptyField_; }
  Symbol* newSymbol(TagField* function = nullptr, TagField* form = nullptr,
                    TagField* function2 = nullptr, TagField* form2 = nullptr,
                    TagField* wordForms = nullptr, TagField* baseForms = nullptr);
  template <class Expr, class... Args>
  Expr* newExpr(Args&&... args) {
    return std::get<Pile<Expr>>(expressions_).make(std::forward<Args>(args)...);
  }
  const Rule* addRule(Symbol* lhs, RegExpr* body, char kind, const SourceSpan& source = {});
  void addSynonym(const Symbol* synonym) { synonyms_.push_back(synonym); }

 private:
  TagTable tagTable_;
  TagSet emptyTags_;
  TagField emptyField_{&emptyTags_};
  Pile<TagSet> tagSets_;
  Pile<TagField> fields_;
  Pile<Symbol> symbols_;
  std::tuple<Pile<RegExpr>, Pile<LiteralExpr>, Pile<SequenceExpr>, Pile<AlternationExpr>,
             Pile<RepetitionExpr>, Pile<OptionalExpr>>
      expressions_;
  Pile<Rule> ownedRules_;
  std::vector<const Rule*> rules_;
  std::vector<const Symbol*> synonyms_;
};

}  // namespace synthor
