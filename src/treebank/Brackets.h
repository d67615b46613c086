// Labelled brackets, as constituency parsers are scored: a constituent is its label and the set
// of word positions it covers, so that a discontinuous one is scored as it stands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "treebank/TreebankTree.h"

namespace synthor {

enum class BracketLabels {
  kFunctionForm,  // "function:form"
  kForm,          // the form alone
};

struct Bracket {
  std::string label;
  std::vector<std::size_t> positions;  // ascending

  bool operator<(const Bracket& other) const {
    return label != other.label ? label < other.label : positions < other.positions;
  }
  bool operator==(const Bracket& other) const {
    return label == other.label && positions == other.positions;
  }
};

// Every constituent above the words, the root included (not a partial tree's root), sorted;
// with `words`, the words' nodes too.
std::vector<Bracket> bracketsOf(const TreebankTree& tree, BracketLabels labels, bool words = false);

struct BracketCounts {
  std::size_t matched = 0;
  std::size_t gold = 0;
  std::size_t test = 0;
  std::size_t crossing = 0;  // test brackets that cross a gold bracket

  bool exact() const { return matched == gold && matched == test; }
  // 2 matched / (gold + test): the F-measure of one sentence, 0 when both are empty.
  double fMeasure() const;
};

// The brackets matched as multisets (a bracket twice in both is matched twice); a test bracket
// crosses a gold one when they share a position and neither holds the other.
BracketCounts compareBrackets(const std::vector<Bracket>& gold, const std::vector<Bracket>& test);

}  // namespace synthor
