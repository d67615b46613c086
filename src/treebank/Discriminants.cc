/*
 * Finds the brackets on which a sentence's trees differ, keeps the trees that fit the decisions
 * made about them, and turns a decision into text and back. Ranking and filtering both read a tree
 * through nodeBracketsOf: its sorted order serves the binary search in treesAfter, its lack of
 * duplicates the counts in discriminantsOf. Decisions must be applied with the label choice they
 * were made with, since brackets compare by label text.
 */
#include "treebank/Discriminants.h"

#include <algorithm>
#include <map>

#include "treebank/ExportWriter.h"

namespace synthor {

std::vector<Bracket> nodeBracketsOf(const TreebankTree& tree, BracketLabels labels) {
  std::vector<Bracket> brackets = bracketsOf(tree, labels, true);
  // A tree that holds a bracket twice holds it: the count is of trees.
  brackets.erase(std::unique(brackets.begin(), brackets.end()), brackets.end());
  return brackets;
}

std::vector<Discriminant> discriminantsOf(const std::vector<TreebankTree>& trees,
                                          BracketLabels labels) {
  std::map<Bracket, std::size_t> counts;
  for (const TreebankTree& tree : trees) {
    for (Bracket& bracket : nodeBracketsOf(tree, labels)) ++counts[std::move(bracket)];
  }
  std::vector<Discriminant> found;
  for (auto& [bracket, count] : counts) {
    // A bracket in every tree cannot tell them apart; with a single tree nothing is left.
    if (count < trees.size()) found.push_back({bracket, count});
  }
  // The distance from an even split, smaller being better: of 10 trees, a bracket in 5 gives 0, in
  // 3 or 7 gives 4, in 9 gives 8. The sizes are unsigned, so the smaller is taken from the larger.
  const auto evenness = [&trees](const Discriminant& d) {
    const std::size_t twice = 2 * d.trees;
    return twice > trees.size() ? twice - trees.size() : trees.size() - twice;
  };
  std::stable_sort(found.begin(), found.end(), [&](const Discriminant& a, const Discriminant& b) {
    if (evenness(a) != evenness(b)) return evenness(a) < evenness(b);
    if (a.bracket.positions.front() != b.bracket.positions.front()) {
      return a.bracket.positions.front() < b.bracket.positions.front();
    }
    return a.bracket < b.bracket;
  });
  return found;
}

// Without decisions every tree stays. A bracket that no tree holds rules out all of them if called
// right, and none if called wrong.
std::vector<std::size_t> treesAfter(const std::vector<TreebankTree>& trees,
                                    const std::vector<Decision>& decisions, BracketLabels labels) {
  std::vector<std::size_t> left;
  for (std::size_t i = 0; i < trees.size(); ++i) {
    const std::vector<Bracket> brackets = nodeBracketsOf(trees[i], labels);
    const bool agrees =
        std::all_of(decisions.begin(), decisions.end(), [&brackets](const Decision& decision) {
          const bool held = std::binary_search(brackets.begin(), brackets.end(), decision.bracket);
          return held == decision.right;
        });
    if (agrees) left.push_back(i);
  }
  return left;
}

std::string decisionText(const Decision& decision) {
  std::string text = decision.right ? "+ " : "- ";
  text += exportField(decision.bracket.label);
  for (std::size_t position : decision.bracket.positions) text += " " + std::to_string(position);
  return text;
}

std::optional<Decision> decisionFromText(std::string_view text) {
  if (text.size() < 3 || (text[0] != '+' && text[0] != '-') || text[1] != ' ') {
    return std::nullopt;
  }
  Decision decision;
  decision.right = text[0] == '+';
  text.remove_prefix(2);
  const std::size_t blank = text.find(' ');
  const std::string_view label = text.substr(0, blank);
  decision.bracket.label = label == "--" ? std::string() : unescapeField(label);
  // A label alone is no decision: at least one position must follow.
  if (blank == std::string_view::npos) return std::nullopt;
  std::size_t value = 0;
  bool digits = false;
  for (char c : text.substr(blank + 1)) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<std::size_t>(c - '0');
      // Tells a number read from none, so that repeated blanks add no position 0.
      digits = true;
    } else if (c == ' ' && digits) {
      decision.bracket.positions.push_back(value);
      value = 0;
      digits = false;
    } else if (c != ' ') {
      return std::nullopt;
    }
  }
  // The last number has no blank after it to store it.
  if (digits) decision.bracket.positions.push_back(value);
  if (decision.bracket.positions.empty()) return std::nullopt;
  // Brackets compare position by position, so "3 2" must become 2 3 to match a tree's.
  std::sort(decision.bracket.positions.begin(), decision.bracket.positions.end());
  return decision;
}

}  // namespace synthor
