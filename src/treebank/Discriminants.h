// Discriminants, for choosing one tree among many: the constituents that some of a sentence's
// trees hold and others do not. Saying of a few whether they are right narrows the trees down;
// the decisions are plain data, so that they can be kept and applied again to a new parse of
// the same words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "treebank/Brackets.h"
#include "treebank/TreebankTree.h"

namespace synthor {

struct Discriminant {
  Bracket bracket;        // a node's label and the words under it; words are nodes here too
  std::size_t trees = 0;  // how many of the trees hold it
};

struct Decision {
  Bracket bracket;
  bool right = true;  // the right tree holds it; false: the right tree does not
};

// Every node (constituent or word) as a bracket, sorted: what discriminants are made of.
std::vector<Bracket> nodeBracketsOf(const TreebankTree& tree, BracketLabels labels);

// The brackets in some but not all of `trees`, the one that splits them most evenly first
// (then the one that begins further left, then by label).
std::vector<Discriminant> discriminantsOf(const std::vector<TreebankTree>& trees,
                                          BracketLabels labels = BracketLabels::kFunctionForm);

// The indexes of the trees that agree with every decision.
std::vector<std::size_t> treesAfter(const std::vector<TreebankTree>& trees,
                                    const std::vector<Decision>& decisions,
                                    BracketLabels labels = BracketLabels::kFunctionForm);

// A decision as a line of text, "+ OBJ:np 2 3" (right) or "- N<:pp 4 5 6" (wrong): the label
// escaped as an export column, then the positions.
std::string decisionText(const Decision& decision);
std::optional<Decision> decisionFromText(std::string_view text);

}  // namespace synthor
