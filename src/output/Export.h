// --format=export: the trees of a sentence in the export format of the NEGRA and TIGER
// treebanks, a block a tree, with the sentence's record in "%%" comment lines.
#pragma once

#include <ostream>
#include <vector>

namespace synthor {

class Token;
struct CorpusPlace;
struct SentenceNotes;
struct TreeSelection;

void writeExport(std::ostream& out, const std::vector<Token*>& words,
                 const TreeSelection& selection, const CorpusPlace* place,
                 const SentenceNotes* notes);

// Comment lines after the last sentence, each as a "%%" line.
void writeExportComments(std::ostream& out, const std::string& comments);

}  // namespace synthor
