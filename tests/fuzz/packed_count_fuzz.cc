// Fuzz target: the packed count is the number of complete trees the enumerating engine builds.
//
// The input is that of parse_fuzz (a grammar, a line `%%`, the words); a debug level after `%%`
// is read and ignored. Each input is counted twice without a debug level: by the fast engine
// over packed states where the grammar and the words allow it (elsewhere it falls back, and
// must agree all the same), and by the fast engine building every tree. The counts and the
// messages must be the same. A parse that either abandons for its budget is not compared: the
// enumerating engine may run out where the packed one does not.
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

// The count --count prints and the messages; false when the parse was abandoned.
bool countWith(synthor::Engine engine, const synthor::Grammar& grammar, std::string_view words,
               std::string& shown) {
  std::ostringstream out, errors;
  synthor::ParseOptions options;
  options.engine = engine;
  options.budget = kBudget;
  synthor::SentenceParse sentence(grammar, options, out, errors);
  sentence.read(words);
  if (!sentence.parseForCount()) return false;
  if (sentence.packedCount()) {
    out << sentence.packedCount()->decimal();
  } else {
    const synthor::TreeSelection selection = sentence.selectTrees();
    out << (selection.complete ? selection.trees.size() : 0);
  }
  out << "\nerrors:\n" << errors.str();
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

  std::string packed, enumerated;
  if (!countWith(synthor::Engine::enumerating, *grammar, input.words, enumerated)) return 0;
  if (!countWith(synthor::Engine::fast, *grammar, input.words, packed)) return 0;
  if (packed != enumerated) {
    std::fprintf(stderr, "the counts differ.\npacked:\n%s\nenumerated:\n%s\n", packed.c_str(),
                 enumerated.c_str());
    std::abort();
  }
  return 0;
}
