#include "engine/SymbolMatch.h"

#include <string>

#include "engine/Ledger.h"
#include "grammar/Symbol.h"
#include "grammar/TagTable.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

const std::string kNoTag;

// A tag's number in `table`, looked up on the first test of its pooled string and kept with it;
// `pool` is the string's, when the caller has it at hand.
std::uint32_t tagIdOf(const std::string& tag, const TagTable& table, const StringPool* pool) {
  StringPool::Note& note = pool ? pool->noteOf(tag) : StringPool::noteOfPooled(tag);
  if (note.version != table.version()) note = {table.idOf(tag), table.version()};
  return note.value;
}

bool readingMatches(const Token& reading, const Symbol& symbol, const StringPool* pool) {
  const SymbolTest& test = symbol.test;
  const TagStrings& tags = reading.strings();
  const std::string* const fields[kTagFields] = {&tags.function, &tags.form,     &tags.function2,
                                                 &tags.form2,    &tags.wordForm, &tags.baseForm};
  const std::uint32_t* fieldTags = test.table->fieldTags();
  for (unsigned field = 0; field < kTagFields; ++field) {
    const FieldTest& fieldTest = test.fields[field];
    if (fieldTest.any) continue;
    if (!fieldTest.passes(tagIdOf(*fields[field], *test.table, pool), fieldTags)) return false;
  }
  return true;
}

// A rewriter's value for one tag, of `value` in its own field and `second` in the second pair's.
const std::string& rewritten(const TagField& field, Rewrite rewrite, const std::string& value,
                             const std::string& second) {
  // For the first pair, `second` is the matching tag of the second pair; for the second pair it is
  // kNoTag, so Rewrite::second then acts like clear.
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
void forEachMatchingReading(const Token& token, const Symbol& symbol, const StringPool* pool,
                            Ledger& ledger, Visit visit) {
  ledger.readingTest();
  std::optional<ChildRange> readings = token.readings();
  if (!readings) {
    if (readingMatches(token, symbol, pool)) visit(token);
    return;
  }
  for (const Token* reading : *readings) {
    ledger.readingTest();
    if (readingMatches(*reading, symbol, pool)) visit(*reading);
  }
}

}  // namespace

bool tokenMatches(const Token& token, const Symbol& symbol, const StringPool* pool) {
  std::optional<ChildRange> readings = token.readings();
  if (!readings) return readingMatches(token, symbol, pool);
  for (const Token* reading : *readings) {
    if (readingMatches(*reading, symbol, pool)) return true;
  }
  return false;
}

void appendMatches(const Token& token, const Symbol& symbol, std::vector<Token*>& out,
                   TokenArena& arena, Ledger& ledger) {
  forEachMatchingReading(token, symbol, &arena.strings(), ledger,
                         [&](const Token& reading) { out.push_back(arena.clone(reading)); });
}

void appendMatchingReadings(const Token& token, const Symbol& symbol,
                            std::vector<const Token*>& out, Ledger& ledger,
                            const StringPool* pool) {
  forEachMatchingReading(token, symbol, pool, ledger,
                         [&](const Token& reading) { out.push_back(&reading); });
}

TagStrings rewrittenStrings(const Symbol& symbol, const Token& token) {
  const std::array<FieldTest, kTagFields>& fields = symbol.test.fields;
  return {
      rewritten(*symbol.function, fields[kFunction].rewrite, token.function(), token.function2()),
      rewritten(*symbol.form, fields[kForm].rewrite, token.form(), token.form2()),
      rewritten(*symbol.function2, fields[kFunction2].rewrite, token.function2(), kNoTag),
      rewritten(*symbol.form2, fields[kForm2].rewrite, token.form2(), kNoTag),
      token.wordForm(),
      token.baseForm()};
}

Token* rewrite(const Symbol& symbol, const Token& token, TokenArena& arena) {
  return arena.rewrite(token, rewrittenStrings(symbol, token));
}

}  // namespace synthor
