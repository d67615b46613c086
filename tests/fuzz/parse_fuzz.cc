// Fuzz target: a whole run, from grammar text and word lines to printed trees.
//
// The input is a grammar, a separator line and the words of one sentence:
//
//   X:np = >N:ART X:N ;
//   %%15
//   the "the" ART @>N
//   dog "dog" N @SUBJ
//
// The digits after `%%` (optional) are the debug level, so that the traces are fuzzed too.
// Without a separator line the input is not parsed.
//
// The work of a parse can grow exponentially: with the words (every way a rule matches is
// followed), and with the repetitions of the grammar. Each star around a star doubles the ways
// to match the same words, `x+` is `x x*` with `x` shared, so nested plus signs multiply the
// ways to match, and each doubles a rule's rendering in the traces. The step-by-step engine that
// a debug level takes also keeps an absent option's branch twice, so there each question mark
// doubles the work as well. So inputs stay small: the grammar at most kMaxGrammar bytes with at
// most kMaxRepetitions stars and plus signs (and, with a debug level, question marks), the
// sentence at most kMaxWords lines; larger inputs are passed over. A parse that still grows too
// large is abandoned by its budget.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "ParseInput.h"
#include "api/SentenceParse.h"

namespace {

// Well below the fuzzer's memory limit and time-out, so that a parse that grows past it is
// abandoned, and the abandoning is fuzzed too.
constexpr synthor::BudgetLimits kBudget{256u << 20, 2.0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  synthor::fuzz::ParseInput input;
  if (!split(std::string_view(reinterpret_cast<const char*>(data), size), input)) return 0;
  if (!smallEnough(input, input.debugLevel != 0)) return 0;

  synthor::fuzz::DiscardStream out, errors;
  synthor::GrammarOptions grammarOptions;
  grammarOptions.debugLevel = input.debugLevel;
  std::unique_ptr<synthor::Grammar> grammar =
      synthor::readGrammar(input.grammar, grammarOptions, out, errors);
  if (!grammar) return 0;

  synthor::ParseOptions parseOptions;
  parseOptions.debugLevel = input.debugLevel;
  parseOptions.budget = kBudget;
  synthor::SentenceParse sentence(*grammar, parseOptions, out, errors);
  sentence.read(input.words);
  sentence.parse();
  synthor::writeDorva(out, sentence.selectTrees().trees);
  return 0;
}
