#include "cli/TreeWriting.h"

#include "output/TreeOutput.h"
#include "tokens/SelectedTrees.h"

namespace synthor::cli {

bool writesDocuments(TreeFormat format) {
  return format == TreeFormat::kJson || format == TreeFormat::kSvg ||
         format == TreeFormat::kConllu || format == TreeFormat::kExport;
}

void writeAbandonedRecord(std::ostream& out, const Options& options,
                          const std::vector<Token*>& words, const CorpusPlace* place,
                          const SentenceNotes& notes) {
  if (!options.printTrees || options.countTrees) return;
  if (!writesDocuments(options.treeOutput.format)) return;
  writeSentenceTrees(out, options.treeOutput, words, TreeSelection(), place, &notes);
}

std::size_t writeTrees(std::ostream& out, std::ostream& errors, const Options& options,
                       const std::vector<Token*>& words, const TreeSelection& selection,
                       const CorpusPlace* place, const SentenceNotes* notes) {
  if (options.countTrees) {
    TreeSelection counted = selection;
    counted.complete = selection.complete && (!notes || notes->empty());
    writeTreeCount(out, counted);
    return 0;
  }
  TreeOutput output = options.treeOutput;
  output.conllu.everyTree = options.maxTrees.has_value();
  if (!options.maxTrees) {
    writeSentenceTrees(out, output, words, selection, place, notes);
    // CoNLL-U shows one tree of a sentence unless --max-trees asks for more.
    const bool firstOnly = output.format == TreeFormat::kConllu && !selection.trees.empty();
    return firstOnly ? 1 : selection.trees.size();
  }
  std::size_t leftOut = 0;
  const TreeSelection shown = firstTrees(selection, *options.maxTrees, leftOut);
  writeSentenceTrees(out, output, words, shown, place, notes);
  if (leftOut > 0) {
    const TreeFormat format = options.treeOutput.format;
    if (writesDocuments(format)) {
      out.flush();
      errors << "synthor: " << leftOutNote(leftOut, *options.maxTrees) << "\n";
    } else {
      out << "# " << leftOutNote(leftOut, *options.maxTrees) << "\n";
    }
  }
  return shown.trees.size();
}

}  // namespace synthor::cli
