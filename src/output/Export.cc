/*
 * Prints one export block per selected tree, after "%%" lines with the sentence's place and notes.
 * The word list and block number are set once and shared by the blocks; comments and tree change
 * with each pass. With no trees selected, only the "%%" lines appear.
 */
#include "output/Export.h"

#include <string>

#include "output/SentenceNotes.h"
#include "output/TreeFormat.h"
#include "output/TreebankTrees.h"
#include "tokens/SelectedTrees.h"
#include "treebank/ExportWriter.h"
#include "treebank/SentenceId.h"

namespace synthor {

void writeExportComments(std::ostream& out, const std::string& comments) {
  // A newline at the very end starts no further line, but a blank line in the middle is kept:
  // "a\n\nb" gives three.
  for (std::size_t start = 0; start < comments.size();) {
    std::size_t end = comments.find('\n', start);
    if (end == std::string::npos) end = comments.size();
    out << "%% " << comments.substr(start, end - start) << "\n";
    start = end + 1;
  }
}

void writeExport(std::ostream& out, const std::vector<Token*>& words,
                 const TreeSelection& selection, const CorpusPlace* place,
                 const SentenceNotes* notes) {
  ExportBlock block;
  if (place) {
    writeExportComments(out, place->comments);
    out << "%% sentence " << place->sentence << ", line " << place->line << "\n";
    block.number = place->sentence;
  }
  if (notes) {
    for (const std::string& note : noteTexts(*notes)) out << "%% " << note << "\n";
    if (notes->leftOut) out << "%% trees_not_printed = " << notes->leftOut->trees.decimal() << "\n";
  }
  const std::string id = place ? sentenceIdIn(place->comments) : std::string();
  block.words = treebankWordsOf(words);
  for (std::size_t i = 0; i < selection.trees.size(); ++i) {
    const TreebankTree tree =
        joinSplitConstituents(treebankTreeOf(words, *selection.trees[i], !selection.complete));
    // The block outlives the pass, so the previous tree's comments must go first.
    block.comments.clear();
    if (!id.empty()) block.comments.push_back("sent_id = " + exportField(id));
    if (selection.trees.size() > 1) block.comments.push_back("tree = A" + std::to_string(i + 1));
    if (!selection.complete) block.comments.push_back("partial");
    // The block only points at this pass's tree, so it has to be written before the pass ends.
    block.tree = &tree;
    writeExportBlock(out, block);
  }
}

}  // namespace synthor
