#include "cli/TreeWriting.h"

namespace synthor::cli {

std::size_t writeTrees(std::ostream& out, std::ostream& errors, const Options& options,
                       const std::vector<Token*>& words, const TreeSelection& selection,
                       const CorpusPlace* place) {
  if (options.countTrees) {
    writeTreeCount(out, selection);
    return 0;
  }
  TreeOutput output = options.treeOutput;
  output.conllu.everyTree = options.maxTrees.has_value();
  if (!options.maxTrees) {
    writeSentenceTrees(out, output, words, selection, place);
    // CoNLL-U shows one tree of a sentence unless --max-trees asks for more.
    const bool firstOnly = output.format == TreeFormat::kConllu && !selection.trees.empty();
    return firstOnly ? 1 : selection.trees.size();
  }
  std::size_t leftOut = 0;
  const TreeSelection shown = firstTrees(selection, *options.maxTrees, leftOut);
  writeSentenceTrees(out, output, words, shown, place);
  if (leftOut > 0) {
    const TreeFormat format = options.treeOutput.format;
    if (format == TreeFormat::kJson || format == TreeFormat::kSvg ||
        format == TreeFormat::kConllu) {
      out.flush();
      errors << "synthor: " << leftOutNote(leftOut, *options.maxTrees) << "\n";
    } else {
      out << "# " << leftOutNote(leftOut, *options.maxTrees) << "\n";
    }
  }
  return shown.trees.size();
}

}  // namespace synthor::cli
