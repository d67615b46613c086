// Trees in the export format of the NEGRA and TIGER treebanks (format 4): a block a tree from
// "#BOS n" to "#EOS n", a line a word (word, lemma, tag, morphology, edge, parent), then a line
// a constituent, numbered from 500 with every constituent after the ones under it.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "treebank/TreebankTree.h"

namespace synthor {

struct ExportBlock {
  std::size_t number = 1;              // the number after #BOS and #EOS
  std::vector<std::string> comments;   // "key = value" notes for the #BOS line, joined by "; "
  std::vector<TreebankNode> words;     // every word of the sentence, in order
  const TreebankTree* tree = nullptr;  // its split constituents joined (joinSplitConstituents)
};

void writeExportBlock(std::ostream& out, const ExportBlock& block);

// A column's text: "--" for an empty one (and "\x2D-" for the text "--"); a backslash doubled,
// blanks and control characters as "\x" and two hex digits, and a "%" that another follows as
// "\x25", so that the text is one column and never a comment.
std::string exportField(std::string_view text);

// The text an escaped column stands for: the inverse of exportField's escapes (and of those of
// Penn brackets, which add "\u" and four hex digits); "--" is left to the caller.
std::string unescapeField(std::string_view field);

}  // namespace synthor
