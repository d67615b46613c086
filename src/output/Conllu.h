// CoNLL-U: each sentence as a block of dependency rows, one a word, for treebank tools.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "output/UdMap.h"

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
  // Tags to UPOS and FEATS (--ud-map); without one, UPOS is "_" but for punctuation and FEATS
  // "_".
  std::shared_ptr<const UdMap> udMap;
};

// Writes the sentence's first tree, or each tree, as a CoNLL-U block ended by an empty line:
// "# sent_id" (the corpus comment's, else the sentence's number; with every tree, the id and
// "/2" for the second tree, and the id itself as "# orig_sent_id"), the other comment lines,
// "# text", then ID, FORM (the word form as read), LEMMA, UPOS (from the map, PUNCT for a
// punctuation mark, else "_"), XPOS (the form tag), FEATS (from the map: "Name=Value" pairs
// sorted by name, or "_"), HEAD, DEPREL, DEPS "_" and MISC: the tags a cohort reading keeps as
// "CG=m,sg,def" and its cohort's static tags as "CGCohort=<x>" ("%" and "|" in them written
// "%25" and "%7C"), or "_". A partial tree's pieces are the children of its root, and its block
// says "# partial = yes". The `notes` become "# malformed = line 12: ..." and "# abandoned = at
// word 3 of 9: ..." lines; an abandoned sentence's words hang from its first, as a partial
// tree's pieces do. Nothing for another sentence without trees.
void writeConllu(std::ostream& out, const std::vector<Token*>& words,
                 const TreeSelection& selection, const ConlluOptions& options,
                 const CorpusPlace* place = nullptr, const SentenceNotes* notes = nullptr);

}  // namespace synthor
