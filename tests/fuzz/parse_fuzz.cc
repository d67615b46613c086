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
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "api/SentenceParse.h"

namespace {

constexpr std::size_t kMaxGrammar = 1024;
constexpr std::size_t kMaxWords = 6;
constexpr long kMaxRepetitions = 4;
// Well below the fuzzer's memory limit and time-out, so that a parse that grows past it is
// abandoned, and the abandoning is fuzzed too.
constexpr synthor::BudgetLimits kBudget{256u << 20, 2.0};
constexpr std::string_view kSeparator = "%%";

struct Input {
  std::string_view grammar;
  std::string_view words;
  int debugLevel = 0;
};

// Finds the first line that begins with the separator; false when there is none.
bool split(std::string_view data, Input& input) {
  std::size_t start = 0;
  while (data.substr(start, kSeparator.size()) != kSeparator) {
    start = data.find('\n', start);
    if (start == std::string_view::npos) return false;
    ++start;
  }
  input.grammar = data.substr(0, start);
  std::size_t pos = start + kSeparator.size();
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
    input.debugLevel = (input.debugLevel * 10 + (data[pos] - '0')) & 15;
    ++pos;
  }
  const std::size_t lineEnd = data.find('\n', pos);
  input.words = lineEnd == std::string_view::npos ? std::string_view() : data.substr(lineEnd + 1);
  return true;
}

// The lines of `text`, a last one without its line end included.
std::size_t lineCount(std::string_view text) {
  const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

bool smallEnough(const Input& input) {
  const bool stepByStep = input.debugLevel != 0;
  const auto repetitions = std::count_if(
      input.grammar.begin(), input.grammar.end(),
      [stepByStep](char c) { return c == '*' || c == '+' || (stepByStep && c == '?'); });
  return input.grammar.size() <= kMaxGrammar && repetitions <= kMaxRepetitions &&
         lineCount(input.words) <= kMaxWords;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input;
  if (!split(std::string_view(reinterpret_cast<const char*>(data), size), input)) return 0;
  if (!smallEnough(input)) return 0;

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
