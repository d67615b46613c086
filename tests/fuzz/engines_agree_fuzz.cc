// Fuzz target: the exact and the fast engine print the same bytes.
//
// The input is that of parse_fuzz (a grammar, a line `%%`, the words); a debug level after `%%`
// is read and ignored, since only the exact engine traces its steps. Each input is parsed under
// both engines without a debug level, and the trees, the counters of -s and the messages must
// be the same. A parse that either engine abandons for its budget is not compared: the exact
// engine takes every step and may run out where the fast one does not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "ParseInput.h"
#include "api/SentenceParse.h"

namespace {

constexpr synthor::BudgetLimits kBudget{128u << 20, 1.0};

// Everything a run without a debug level shows; false when the parse was abandoned.
bool runWith(synthor::Engine engine, const synthor::Grammar& grammar, std::string_view words,
             std::string& shown) {
  std::ostringstream out, errors;
  synthor::ParseOptions options;
  options.engine = engine;
  options.budget = kBudget;
  synthor::SentenceParse sentence(grammar, options, out, errors);
  sentence.read(words);
  if (!sentence.parse()) return false;
  synthor::writeDorva(out, sentence.selectTrees().trees);
  const synthor::Statistics counters = sentence.statistics();
  out << "\ntokens in " << sentence.inputTokens() << ", created " << counters.tokensCreated
      << ", appendMatches " << counters.appendMatchesInvoked << ", Rule::match "
      << counters.ruleMatchInvoked << ", RegExpr::match " << counters.regexMatchInvoked
      << "\nerrors:\n"
      << errors.str();
  shown = out.str();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  synthor::fuzz::ParseInput input;
  if (!split(std::string_view(reinterpret_cast<const char*>(data), size), input)) return 0;
  if (!smallEnough(input, true)) return 0;

  synthor::fuzz::DiscardStream grammarOut;
  std::unique_ptr<synthor::Grammar> grammar =
      synthor::readGrammar(input.grammar, {}, grammarOut, grammarOut);
  if (!grammar) return 0;

  std::string exact, fast;
  if (!runWith(synthor::Engine::exact, *grammar, input.words, exact)) return 0;
  if (!runWith(synthor::Engine::fast, *grammar, input.words, fast)) return 0;
  if (exact != fast) {
    std::fprintf(stderr, "the engines differ.\nexact:\n%s\nfast:\n%s\n", exact.c_str(),
                 fast.c_str());
    std::abort();
  }
  return 0;
}
