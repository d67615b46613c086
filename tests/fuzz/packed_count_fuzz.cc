// Fuzz target: the packed count is the number of complete trees the enumerating engine builds,
// and the first trees unpacked from packed states are its first trees.
//
// The input is that of parse_fuzz (a grammar, a line `%%`, the words); a debug level after `%%`
// is read and ignored. Each input is counted twice without a debug level: by the fast engine
// over packed states where the grammar and the words allow it (elsewhere it falls back, and
// must agree all the same), and by the fast engine building every tree; then, the same way, the
// first 1, 2, 3 or 10 trees (by the length of the words) are asked for. The counts, the trees,
// how many were left out and the messages must be the same. A parse that either abandons for its
// budget is not compared: the enumerating engine may run out where the packed one does not.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "TwoRuns.h"
#include "api/SentenceParse.h"

namespace {

// The count --count prints and the messages; false when the parse was abandoned.
bool countWith(synthor::Engine engine, const synthor::Grammar& grammar, std::string_view words,
               std::string& shown) {
  synthor::fuzz::FuzzSentence parse(engine, grammar, words);
  synthor::SentenceParse& sentence = parse.sentence;
  std::ostringstream& out = parse.out;
  if (!sentence.parseForCount()) return false;
  if (sentence.packedCount()) {
    out << sentence.packedCount()->decimal();
  } else {
    const synthor::TreeSelection selection = sentence.selectTrees();
    // Choosing the trees is bounded by the budget too.
    if (sentence.abandonment()) return false;
    out << (selection.complete ? selection.trees.size() : 0);
  }
  out << "\nerrors:\n" << parse.errors.str();
  shown = out.str();
  return true;
}

// The first trees --max-trees prints, how many it leaves out, and the messages.
bool firstTreesWith(synthor::Engine engine, const synthor::Grammar& grammar, std::string_view words,
                    std::string& shown) {
  static constexpr std::size_t kWanted[] = {1, 2, 3, 10};
  const std::size_t wanted = kWanted[words.size() % 4];
  synthor::fuzz::FuzzSentence parse(engine, grammar, words);
  synthor::SentenceParse& sentence = parse.sentence;
  std::ostringstream& out = parse.out;
  if (!sentence.parseForTrees(wanted)) return false;
  if (const auto& packed = sentence.packedTrees()) {
    synthor::writeDorva(out, packed->first.trees);
    synthor::Natural leftOut = packed->total;
    leftOut -= synthor::Natural(packed->first.trees.size());
    out << "left out " << leftOut.decimal();
  } else {
    std::size_t leftOut = 0;
    const synthor::TreeSelection selection = sentence.selectTrees();
    if (sentence.abandonment()) return false;
    synthor::writeDorva(out, synthor::firstTrees(selection, wanted, leftOut).trees);
    out << "left out " << leftOut;
  }
  out << "\nerrors:\n" << parse.errors.str();
  shown = out.str();
  return true;
}

bool countAndFirstTrees(synthor::Engine engine, const synthor::Grammar& grammar,
                        std::string_view words, std::string& shown) {
  std::string trees;
  if (!countWith(engine, grammar, words, shown)) return false;
  if (!firstTreesWith(engine, grammar, words, trees)) return false;
  shown += "\n" + trees;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return synthor::fuzz::runTwice(data, size, synthor::Engine::enumerating, synthor::Engine::fast,
                                 countAndFirstTrees, "the counts or the first trees differ");
}
