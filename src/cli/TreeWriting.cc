#include "cli/TreeWriting.h"

#include <string>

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

// The line that counts the complete trees beyond --max-trees, after a single sentence's trees:
// on the error stream where a comment would spoil the document.
void writeLeftOut(std::ostream& out, std::ostream& errors, const Options& options,
                  const std::string& leftOut) {
  if (writesDocuments(options.treeOutput.format)) {
    out.flush();
    errors << "synthor: " << leftOutNote(leftOut, *options.maxTrees) << "\n";
  } else {
    out << "# " << leftOutNote(leftOut, *options.maxTrees) << "\n";
  }
}

// The first --max-trees trees, then the count of those left out: in a corpus's document record,
// or on a line of its own.
TreesWritten writeFirstTrees(std::ostream& out, std::ostream& errors, const Options& options,
                             const TreeOutput& output, const std::vector<Token*>& words,
                             const TreeSelection& shown, const Natural& leftOut,
                             const CorpusPlace* place, const SentenceNotes* notes) {
  const bool document = writesDocuments(options.treeOutput.format);
  if (document && place && !leftOut.isZero()) {
    // A corpus record carries the count itself; the run sums them up at its end.
    SentenceNotes counted = notes ? *notes : SentenceNotes();
    counted.leftOut = LeftOutNote{leftOut, *options.maxTrees};
    writeSentenceTrees(out, output, words, shown, place, &counted);
    return {shown.trees.size(), leftOut};
  }
  writeSentenceTrees(out, output, words, shown, place, notes);
  if (!leftOut.isZero()) writeLeftOut(out, errors, options, leftOut.decimal());
  return {shown.trees.size(), leftOut};
}

}  // namespace

void writeAbandonedRecord(std::ostream& out, const Options& options,
                          const std::vector<Token*>& words, const CorpusPlace* place,
                          const SentenceNotes& notes) {
  if (options.countTrees && countsAsRecord(options, place)) {
    writeJsonCount(out, Natural(), false, *place, notes);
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
    const Natural count = selection.complete ? Natural(selection.trees.size()) : Natural();
    writeCount(out, options, count, place, notes ? *notes : SentenceNotes());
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
  return writeFirstTrees(out, errors, options, output, words, shown, leftOut, place, notes);
}

TreesWritten writeUnpackedTrees(std::ostream& out, std::ostream& errors, const Options& options,
                                const std::vector<Token*>& words, const TreeSelection& first,
                                const Natural& total, const CorpusPlace* place,
                                const SentenceNotes& notes, Budget* budget) {
  TreeOutput output = options.treeOutput;
  output.budget = budget;
  output.conllu.everyTree = true;
  Natural leftOut = total;
  leftOut -= Natural(first.trees.size());
  return writeFirstTrees(out, errors, options, output, words, first, leftOut, place, &notes);
}

void writeCount(std::ostream& out, const Options& options, const Natural& trees,
                const CorpusPlace* place, const SentenceNotes& notes) {
  const bool complete = !trees.isZero() && notes.empty();
  if (countsAsRecord(options, place)) {
    writeJsonCount(out, complete ? trees : Natural(), complete, *place, notes);
  } else {
    out << (complete ? trees.decimal() : "0") << "\n";
  }
}

}  // namespace synthor::cli
