#include "cli/TreeWriting.h"

#include "output/Json.h"
#include "output/TreeOutput.h"
#include "tokens/SelectedTrees.h"

namespace synthor::cli {

bool writesDocuments(TreeFormat format) {
  return format == TreeFormat::kJson || format == TreeFormat::kSvg ||
         format == TreeFormat::kConllu || format == TreeFormat::kExport ||
         format == TreeFormat::kCg;
}

namespace {

// A corpus's JSON Lines stay records with --count: the number is named, with the sentence.
bool countsAsRecord(const Options& options, const CorpusPlace* place) {
  return place && options.treeOutput.format == TreeFormat::kJson;
}

}  // namespace

void writeAbandonedRecord(std::ostream& out, const Options& options,
                          const std::vector<Token*>& words, const CorpusPlace* place,
                          const SentenceNotes& notes) {
  if (options.countTrees && countsAsRecord(options, place)) {
    writeJsonCount(out, 0, false, *place, notes);
    return;
  }
  if (!options.printTrees || options.countTrees) return;
  if (!writesDocuments(options.treeOutput.format)) return;
  writeSentenceTrees(out, options.treeOutput, words, TreeSelection(), place, &notes);
}

TreesWritten writeTrees(std::ostream& out, std::ostream& errors, const Options& options,
                        const std::vector<Token*>& words, const TreeSelection& selection,
                        const CorpusPlace* place, const SentenceNotes* notes, Budget* budget) {
  if (options.countTrees) {
    TreeSelection counted = selection;
    counted.complete = selection.complete && (!notes || notes->empty());
    if (countsAsRecord(options, place)) {
      const std::size_t count = counted.complete ? counted.trees.size() : 0;
      writeJsonCount(out, count, counted.complete, *place, notes ? *notes : SentenceNotes());
    } else {
      writeTreeCount(out, counted);
    }
    return {};
  }
  TreeOutput output = options.treeOutput;
  output.budget = budget;
  output.conllu.everyTree = options.maxTrees.has_value();
  if (!options.maxTrees) {
    writeSentenceTrees(out, output, words, selection, place, notes);
    // CoNLL-U shows one tree of a sentence unless --max-trees asks for more; a cohort stream
    // has room for one.
    const bool firstOnly =
        (output.format == TreeFormat::kConllu || output.format == TreeFormat::kCg) &&
        !selection.trees.empty();
    return {firstOnly ? 1 : selection.trees.size(), 0};
  }
  std::size_t leftOut = 0;
  const TreeSelection shown = firstTrees(selection, *options.maxTrees, leftOut);
  const bool document = writesDocuments(options.treeOutput.format);
  if (document && place && leftOut > 0) {
    // A corpus record carries the count itself; the run sums them up at its end.
    SentenceNotes counted = notes ? *notes : SentenceNotes();
    counted.leftOut = LeftOutNote{leftOut, *options.maxTrees};
    writeSentenceTrees(out, output, words, shown, place, &counted);
    return {shown.trees.size(), leftOut};
  }
  writeSentenceTrees(out, output, words, shown, place, notes);
  if (leftOut > 0 && document) {
    out.flush();
    errors << "synthor: " << leftOutNote(leftOut, *options.maxTrees) << "\n";
  } else if (leftOut > 0) {
    out << "# " << leftOutNote(leftOut, *options.maxTrees) << "\n";
  }
  return {shown.trees.size(), leftOut};
}

void writePackedCount(std::ostream& out, const Natural& trees, const SentenceNotes& notes) {
  out << (notes.empty() ? trees.decimal() : "0") << "\n";
}

}  // namespace synthor::cli
