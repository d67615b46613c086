// Trees as a treebank holds them: plain values, whether they come from a parse or from a file of
// trees read back, so that the export writer, the scorer and the discriminants work on one kind.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace synthor {

struct TreebankNode {
  std::string function;
  std::string form;
  std::string function2;
  std::string form2;
  std::string wordForm;  // a word's; empty for a constituent
  std::string baseForm;  // a word's; empty for a constituent
  std::string keptTags;  // the tags a cohort reading keeps, separated by blanks
  bool word = false;
  bool punctuation = false;  // a word read as a punctuation mark, where that is known
  std::size_t position = 0;  // a word's index among its sentence's words, from 0
  std::vector<std::size_t> children;

  std::string label() const { return function + ":" + form; }
};

// One tree: nodes[0] is the root, and every node comes before its children.
struct TreebankTree {
  std::vector<TreebankNode> nodes;
  bool partial = false;  // the root only holds the pieces of a partial parse
};

// For each node, the positions of the words under it, ascending.
std::vector<std::vector<std::size_t>> wordPositionsUnder(const TreebankTree& tree);

// The tree with every split constituent made one node: the pieces "P:V- ... -P:V" (and middle
// pieces "-P:V-") of one constituent's children become a single child labelled "P:V" over the
// children of all its pieces, or over the words themselves when the pieces are words. A tree
// without pieces comes back as it was.
TreebankTree joinSplitConstituents(const TreebankTree& tree);

}  // namespace synthor
