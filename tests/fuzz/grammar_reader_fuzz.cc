// Fuzz target: the grammar reader on arbitrary bytes, with the reduction trace and the rule
// listing on, so that every action of the parser and every rendering of what it built runs.
//
// `x+` is read as `x x*` with one `x` shared, and a rendering writes it out twice, so each plus
// sign can double the size of a rule's listing: a grammar of a few dozen bytes would list
// gigabytes. The listing stays off when the grammar has more than kMaxPlusListed plus signs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "api/SentenceParse.h"

namespace {

constexpr long kMaxPlusListed = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  synthor::fuzz::DiscardStream out, errors;
  synthor::GrammarOptions options;
  if (std::count(text.begin(), text.end(), '+') <= kMaxPlusListed) {
    options.debugLevel = synthor::kDebugRun;
  }
  options.traceReductions = true;
  std::unique_ptr<synthor::Grammar> grammar = synthor::readGrammar(text, options, out, errors);
  return 0;
}
