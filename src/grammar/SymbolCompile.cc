#include "grammar/SymbolCompile.h"

#include <string>
#include <string_view>

#include "grammar/Symbol.h"
#include "grammar/TagTable.h"

namespace synthor {

namespace {

std::array<const TagField*, kTagFields> fieldsOf(const Symbol& symbol) {
  return {symbol.function, symbol.form,      symbol.function2,
          symbol.form2,    symbol.wordForms, symbol.baseForms};
}

// The tag that passes any value in each field; the word and base forms have none.
const char* const kWildcards[kTagFields] = {"X", "x", "Y", "y", nullptr, nullptr};
// The rewriter that takes the second pair's tag, in the first pair's fields.
const char* const kSecondPair[kTagFields] = {"Y", "y", nullptr, nullptr, nullptr, nullptr};

Rewrite rewriteOf(const std::string& rewriter, const char* secondPair) {
  if (secondPair && rewriter == secondPair) return Rewrite::second;
  if (rewriter.empty()) return Rewrite::keep;
  if (rewriter == "nil") return Rewrite::clear;
  return Rewrite::replace;
}

char variableOf(const std::string& first) {
  return first.size() == 1 && std::string_view("XxYy").find(first[0]) != std::string_view::npos
             ? first[0]
             : 0;
}

// The test of a field that has tags or a rewriter, in the place of `wildcard` and `secondPair`.
FieldTest compileField(const TagField& field, const char* wildcard, const char* secondPair,
                       TagTable& table) {
  FieldTest test;
  const TagSet& tags = *field.tags;
  test.any = tags.empty() || (wildcard && tags.count(wildcard) != 0);
  if (!test.any) {
    test.begin = table.addFieldTags(tags);
    test.count = static_cast<std::uint32_t>(tags.size());
  }
  test.variable = variableOf(field.first());
  test.rewrite = rewriteOf(field.rewriter, secondPair);
  return test;
}

}  // namespace

FieldTest SymbolCompiler::compileShared(const TagField& field, unsigned place) {
  auto [at, added] = shared_[place].try_emplace(&field);
  if (added) at->second = compileField(field, kWildcards[place], kSecondPair[place], table_);
  return at->second;
}

SymbolTest SymbolCompiler::compile(const Symbol& symbol) {
  SymbolTest test;
  test.table = &table_;
  const std::array<const TagField*, kTagFields> fields = fieldsOf(symbol);
  for (unsigned i = 0; i < kTagFields; ++i) {
    const TagField& field = *fields[i];
    if (field.tags->empty() && field.rewriter.empty()) continue;  // most fields: passes all, keeps
    test.fields[i] = field.rewriter.empty()
                         ? compileShared(field, i)
                         : compileField(field, kWildcards[i], kSecondPair[i], table_);
  }
  test.punctuation = symbol.isPunctuation();
  test.rewrites = symbol.rewrites();
  return test;
}

}  // namespace synthor
