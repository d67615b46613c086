// What the fuzz targets that hold two engines together share: each input, as parse_fuzz takes
// it (a grammar, a line `%%`, the words), is run under both, and what they show must be equal.
#pragma once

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

namespace synthor::fuzz {

// One sentence read under `engine` within a budget that fuzzed grammars may well exhaust, with
// the streams its parse writes to.
struct FuzzSentence {
  static constexpr synthor::BudgetLimits kBudget{128u << 20, 1.0};

  FuzzSentence(synthor::Engine engine, const synthor::Grammar& grammar, std::string_view words)
      : sentence(grammar, optionsFor(engine), out, errors) {
    sentence.read(words);
  }

  static synthor::ParseOptions optionsFor(synthor::Engine engine) {
    synthor::ParseOptions options;
    options.engine = engine;
    options.budget = kBudget;
    return options;
  }

  std::ostringstream out, errors;
  synthor::SentenceParse sentence;
};

// `run(engine, grammar, words, shown)` sets `shown` and returns true, or false when the parse
// was abandoned, which is not compared. Aborts, naming `differs`, when the two differ.
template <class Run>
int runTwice(const std::uint8_t* data, std::size_t size, synthor::Engine first,
             synthor::Engine second, Run run, const char* differs) {
  ParseInput input;
  if (!split(std::string_view(reinterpret_cast<const char*>(data), size), input)) return 0;
  if (!smallEnough(input, true)) return 0;

  DiscardStream grammarOut;
  std::unique_ptr<synthor::Grammar> grammar =
      synthor::readGrammar(input.grammar, {}, grammarOut, grammarOut);
  if (!grammar) return 0;

  std::string shownFirst, shownSecond;
  if (!run(first, *grammar, input.words, shownFirst)) return 0;
  if (!run(second, *grammar, input.words, shownSecond)) return 0;
  if (shownFirst != shownSecond) {
    std::fprintf(stderr, "%s.\nfirst:\n%s\nsecond:\n%s\n", differs, shownFirst.c_str(),
                 shownSecond.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace synthor::fuzz
