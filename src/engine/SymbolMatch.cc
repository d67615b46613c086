#include "engine/SymbolMatch.h"

#include <string>

#include "engine/Ledger.h"
#include "grammar/Symbol.h"
#include "grammar/TagTable.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

const std::string kNoTag;

// The token's tag numbers in `table`, looked up on the first test and kept with the token.
const std::array<std::uint32_t, kTagFields>& tagIdsOf(const Token& token, const TagTable& table) {
  if (token.tagIdsVersion != table.version()) {
    const TagStrings strings = token.strings();
    token.tagIds = {table.idOf(strings.function),  table.idOf(strings.form),
                    table.idOf(strings.function2), table.idOf(strings.form2),
                    table.idOf(strings.wordForm),  table.idOf(strings.baseForm)};
    token.tagIdsVersion = table.version();
  }
  return token.tagIds;
}

bool readingMatches(const Token& reading, const Symbol& symbol) {
  const SymbolTest& test = symbol.test;
  const std::array<std::uint32_t, kTagFields>& ids = tagIdsOf(reading, *test.table);
  const std::uint32_t* fieldTags = test.table->fieldTags();
  for (unsigned field = 0; field < kTagFields; ++field) {
    if (!test.fields[field].passes(ids[field], fieldTags)) return false;
  }
  return true;
}

// A rewriter's value for one tag, of `value` in its own field and `second` in the second pair's.
const std::string& rewritten(const TagField& field, Rewrite rewrite, const std::string& value,
                             const std::string& second) {
  switch (rewrite) {
    case Rewrite::keep:
      return value;
    case Rewrite::clear:
      return kNoTag;
    case Rewrite::second:
      return second;
    case Rewrite::replace:
      break;
  }
  return field.rewriter;
}

// Calls `visit` with each reading of `token` that matches `symbol`, counting the tests as
// Token::appendMatches calls: one per reading, one more for an ambiguous word.
template <typename Visit>
void forEachMatchingReading(const Token& token, const Symbol& symbol, Ledger& ledger, Visit visit) {
  ledger.readingTest();
  const ChildRange* readings = token.readings();
  if (!readings) {
    if (readingMatches(token, symbol)) visit(token);
    return;
  }
  for (const Token* reading : *readings) {
    ledger.readingTest();
    if (readingMatches(*reading, symbol)) visit(*reading);
  }
}

}  // namespace

bool tokenMatches(const Token& token, const Symbol& symbol) {
  const ChildRange* readings = token.readings();
  if (!readings) return readingMatches(token, symbol);
  for (const Token* reading : *readings) {
    if (readingMatches(*reading, symbol)) return true;
  }
  return false;
}

void appendMatches(const Token& token, const Symbol& symbol, std::vector<Token*>& out,
                   TokenArena& arena, Ledger& ledger) {
  forEachMatchingReading(token, symbol, ledger,
                         [&](const Token& reading) { out.push_back(reading.clone(arena)); });
}

void appendMatchingReadings(const Token& token, const Symbol& symbol,
                            std::vector<const Token*>& out, Ledger& ledger) {
  forEachMatchingReading(token, symbol, ledger,
                         [&](const Token& reading) { out.push_back(&reading); });
}

TagStrings rewrittenStrings(const Symbol& symbol, const Token& token) {
  const std::array<FieldTest, kTagFields>& fields = symbol.test.fields;
  return {rewritten(*symbol.function, fields[kFunction].rewrite, token.function, token.function2),
          rewritten(*symbol.form, fields[kForm].rewrite, token.form, token.form2),
          rewritten(*symbol.function2, fields[kFunction2].rewrite, token.function2, kNoTag),
          rewritten(*symbol.form2, fields[kForm2].rewrite, token.form2, kNoTag),
          token.wordForm,
          token.baseForm};
}

Token* rewrite(const Symbol& symbol, const Token& token, TokenArena& arena) {
  const TagStrings strings = rewrittenStrings(symbol, token);
  return token.doRewrite(arena, strings.function, strings.form, strings.function2, strings.form2,
                         strings.wordForm, strings.baseForm);
}

}  // namespace synthor
