// Fuzz target: the exact and the fast engine print the same bytes.
//
// The input is that of parse_fuzz (a grammar, a line `%%`, the words); a debug level after `%%`
// is read and ignored, since only the exact engine traces its steps. Each input is parsed under
// both engines without a debug level, and the trees, the counters of -s and the messages must
// be the same. A parse that either engine abandons for its budget is not compared: the exact
// engine takes every step and may run out where the fast one does not.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "TwoRuns.h"
#include "api/SentenceParse.h"

namespace {

// Everything a run without a debug level shows; false when the parse was abandoned.
bool runWith(synthor::Engine engine, const synthor::Grammar& grammar, std::string_view words,
             std::string& shown) {
  synthor::fuzz::FuzzSentence parse(engine, grammar, words);
  synthor::SentenceParse& sentence = parse.sentence;
  std::ostringstream& out = parse.out;
  if (!sentence.parse()) return false;
  const synthor::TreeSelection selection = sentence.selectTrees();
  // Choosing the trees is bounded by the budget too, which the engines charge differently.
  if (sentence.abandonment()) return false;
  synthor::writeDorva(out, selection.trees);
  const synthor::Statistics counters = sentence.statistics();
  out << "\ntokens in " << sentence.inputTokens() << ", created " << counters.tokensCreated
      << ", appendMatches " << counters.appendMatchesInvoked << ", Rule::match "
      << counters.ruleMatchInvoked << ", RegExpr::match " << counters.regexMatchInvoked
      << "\nerrors:\n"
      << parse.errors.str();
  shown = out.str();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return synthor::fuzz::runTwice(data, size, synthor::Engine::exact, synthor::Engine::fast, runWith,
                                 "the engines differ");
}
