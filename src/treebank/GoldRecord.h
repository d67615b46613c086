// A gold file as the record of a treebank: an export file with one chosen tree a sentence and
// the decisions that chose it in "%% decision" comment lines, so that they can be applied again
// after the grammar changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "treebank/Discriminants.h"
#include "treebank/TreebankFile.h"

namespace synthor {

struct GoldRecord {
  std::string id;                   // the sentence's sent_id: its key in the file
  std::vector<TreebankNode> words;  // every word of the sentence
  TreebankTree tree;                // the chosen tree, its split constituents joined
  std::vector<Decision> decisions;
};

// The text of the export file `file` with `record` in the place of the sentence with its id (its
// #BOS number kept), or after the last one; every other line as it was. An empty `file` is a
// new one.
std::string withGoldRecord(std::string_view file, const GoldRecord& record);

// The decisions a sentence's record keeps.
std::vector<Decision> decisionsOf(const TreebankSentence& sentence);

}  // namespace synthor
