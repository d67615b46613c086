#include "engine/SymbolMatch.h"

#include <string>

#include "engine/Ledger.h"
#include "grammar/Symbol.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

const std::string kNoTag;
const std::string kNil = "nil";
const std::string kAnyFunction = "X";
const std::string kAnyForm = "x";
const std::string kAnyFunction2 = "Y";
const std::string kAnyForm2 = "y";

// A field passes a value it holds, any value when it holds no tag or its wildcard tag. Most
// fields hold one tag, which is compared directly: a look-up in the set would compare twice.
bool passes(const TagField* field, const std::string& value, const std::string* wildcard) {
  const TagSet& tags = *field->tags;
  if (tags.empty()) return true;
  if (tags.size() == 1) {
    const std::string& only = *tags.begin();
    return only == value || (wildcard && only == *wildcard);
  }
  return tags.count(value) != 0 || (wildcard && tags.count(*wildcard) != 0);
}

bool readingMatches(const Token& reading, const Symbol& symbol) {
  return passes(symbol.function, reading.function, &kAnyFunction) &&
         passes(symbol.form, reading.form, &kAnyForm) &&
         passes(symbol.function2, reading.function2, &kAnyFunction2) &&
         passes(symbol.form2, reading.form2, &kAnyForm2) &&
         passes(symbol.wordForms, reading.wordForm, nullptr) &&
         passes(symbol.baseForms, reading.baseForm, nullptr);
}

// A rewriter's value for one tag: "" keeps it, "nil" clears it, anything else replaces it.
const std::string& rewritten(const std::string& rewriter, const std::string& value) {
  if (rewriter.empty()) return value;
  if (rewriter == kNil) return kNoTag;
  return rewriter;
}

// Calls `visit` with each reading of `token` that matches `symbol`, counting the tests as
// Token::appendMatches calls: one per reading, one more for an ambiguous word.
template <typename Visit>
void forEachMatchingReading(const Token& token, const Symbol& symbol, Ledger& ledger, Visit visit) {
  ledger.readingTest();
  const std::vector<Token*>* readings = token.readings();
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
  const std::vector<Token*>* readings = token.readings();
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

// The rewriters "Y" and "y" take the second pair's tag.
TagStrings rewrittenStrings(const Symbol& symbol, const Token& token) {
  return {symbol.function->rewriter == "Y" ? token.function2
                                           : rewritten(symbol.function->rewriter, token.function),
          symbol.form->rewriter == "y" ? token.form2 : rewritten(symbol.form->rewriter, token.form),
          rewritten(symbol.function2->rewriter, token.function2),
          rewritten(symbol.form2->rewriter, token.form2),
          token.wordForm,
          token.baseForm};
}

Token* rewrite(const Symbol& symbol, const Token& token, TokenArena& arena) {
  const TagStrings strings = rewrittenStrings(symbol, token);
  return token.doRewrite(arena, strings.function, strings.form, strings.function2, strings.form2,
                         strings.wordForm, strings.baseForm);
}

}  // namespace synthor
