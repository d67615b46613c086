// CoNLL-U: each sentence as a block of dependency rows, one a word, for treebank tools.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace synthor {

class Token;
struct CorpusPlace;
struct SentenceNotes;
struct TreeSelection;

struct ConlluOptions {
  // The functions that mark the head child of a constituent, tried in the child order.
  std::vector<std::string> heads{"H", "P", "MV"};
  // A block for each tree, each with a "# tree = A2" line; otherwise the first tree only.
  bool everyTree = false;
};

// Writes the sentence's first tree, or each tree, as a CoNLL-U block ended by an empty line:
// "# sent_id" (the corpus comment's, else the sentence's number), the other comment lines,
// "# text", then ID, FORM, LEMMA, UPOS "_", XPOS (the form tag), FEATS (the tags a cohort
// reading keeps, joined by "|", or "_"), HEAD, DEPREL, DEPS "_" and MISC "_". A partial tree's
// pieces are the children of its root, and its block says "# partial = yes". The `notes` become
// "# malformed = line 12: ..." and "# abandoned = at word 3 of 9: ..." lines; an abandoned
// sentence is a block of its comment lines alone. Nothing for another sentence without trees.
void writeConllu(std::ostream& out, const std::vector<Token*>& words,
                 const TreeSelection& selection, const ConlluOptions& options,
                 const CorpusPlace* place = nullptr, const SentenceNotes* notes = nullptr);

}  // namespace synthor
