#include "cli/TreeWriting.h"

namespace synthor::cli {

std::size_t writeTrees(std::ostream& out, std::ostream& errors, const Options& options,
                       const std::vector<Token*>& words, const TreeSelection& selection,
                       const CorpusPlace* place) {
  if (options.countTrees) {
    writeTreeCount(out, selection);
    return 0;
  }
  if (!options.maxTrees) {
    writeSentenceTrees(out, options.treeOutput, words, selection, place);
    return selection.trees.size();
  }
  std::size_t leftOut = 0;
  const TreeSelection shown = firstTrees(selection, *options.maxTrees, leftOut);
  writeSentenceTrees(out, options.treeOutput, words, shown, place);
  if (leftOut > 0) {
    const TreeFormat format = options.treeOutput.format;
    if (format == TreeFormat::kJson || format == TreeFormat::kSvg) {
      out.flush();
      errors << "synthor: " << leftOutNote(leftOut, *options.maxTrees) << "\n";
    } else {
      out << "# " << leftOutNote(leftOut, *options.maxTrees) << "\n";
    }
  }
  return shown.trees.size();
}

}  // namespace synthor::cli
