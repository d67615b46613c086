/*
 * Turns trees into sorted lists of labelled word sets and counts how far two such lists agree.
 * bracketsOf makes the list of one tree; compareBrackets walks a gold and a test list side by side
 * for the matches, then tests pairs of them for crossing. That walk depends on the order
 * bracketsOf leaves, by label and then by positions.
 */
#include "treebank/Brackets.h"

#include <algorithm>

namespace synthor {

std::vector<Bracket> bracketsOf(const TreebankTree& tree, BracketLabels labels, bool words) {
  const std::vector<std::vector<std::size_t>> under = wordPositionsUnder(tree);
  std::vector<Bracket> brackets;
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const TreebankNode& node = tree.nodes[i];
    // Nodes over no word are dropped too: discriminantsOf reads positions.front() of what comes
    // from here.
    if ((node.word && !words) || (i == 0 && tree.partial) || under[i].empty()) continue;
    brackets.push_back({labels == BracketLabels::kForm ? node.form : node.label(), under[i]});
  }
  std::sort(brackets.begin(), brackets.end());
  return brackets;
}

double BracketCounts::fMeasure() const {
  return gold + test == 0 ? 0
                          : 2.0 * static_cast<double>(matched) / static_cast<double>(gold + test);
}

namespace {

// Needs ascending positions. {1,2,3} and {3,4} share one and cross; {1,2} shares both of its own
// with {1,2,3} and does not.
bool crosses(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
  std::size_t shared = 0;
  for (std::size_t ai = 0, bi = 0; ai < a.size() && bi < b.size();) {
    if (a[ai] == b[bi]) {
      ++shared;
      ++ai;
      ++bi;
    } else if (a[ai] < b[bi]) {
      ++ai;
    } else {
      ++bi;
    }
  }
  return shared > 0 && shared < a.size() && shared < b.size();
}

}  // namespace

BracketCounts compareBrackets(const std::vector<Bracket>& gold, const std::vector<Bracket>& test) {
  BracketCounts counts;
  counts.gold = gold.size();
  counts.test = test.size();
  // Both are sorted: one merge counts the multiset's common part.
  for (std::size_t g = 0, t = 0; g < gold.size() && t < test.size();) {
    if (gold[g] == test[t]) {
      ++counts.matched;
      ++g;
      ++t;
    } else if (gold[g] < test[t]) {
      ++g;
    } else {
      ++t;
    }
  }
  // Labels play no part in crossing, and a test bracket counts once however many gold ones it
  // crosses.
  for (const Bracket& bracket : test) {
    const bool crossing = std::any_of(gold.begin(), gold.end(), [&bracket](const Bracket& other) {
      return crosses(bracket.positions, other.positions);
    });
    if (crossing) ++counts.crossing;
  }
  return counts;
}

}  // namespace synthor
