// Fuzz target: the readers of tree files (export, Penn brackets, JSON Lines) on arbitrary bytes,
// then everything that works on what they read: brackets, scores of each tree against the first,
// discriminants, and the export block of every tree, read back again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "treebank/Brackets.h"
#include "treebank/Discriminants.h"
#include "treebank/Evaluation.h"
#include "treebank/ExportWriter.h"
#include "treebank/TreebankFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const synthor::TreebankFile file = synthor::readTreebank(text);
  for (const synthor::TreebankSentence& sentence : file.sentences) {
    if (sentence.trees.empty()) continue;
    synthor::SentenceEvaluation evaluation;
    synthor::evaluateAgainst(evaluation, sentence, sentence.words, sentence.trees,
                             synthor::BracketLabels::kFunctionForm);
    synthor::discriminantsOf(sentence.trees);
    std::ostringstream out;
    for (const synthor::TreebankTree& tree : sentence.trees) {
      synthor::ExportBlock block;
      block.words = sentence.words;
      block.tree = &tree;
      synthor::writeExportBlock(out, block);
    }
    // What the export writer writes, its reader reads.
    const synthor::TreebankFile again = synthor::readExport(out.str());
    if (!again.error.empty() && sentence.wordsListed) std::abort();
  }
  return 0;
}
