/*
 * Matches the words of a tree with the sentence's input tokens by walking both from left to right,
 * then turns a node's word range into a token range.
 */
#include "output/WordPositions.h"

#include <string>

#include "output/TreeShape.h"
#include "tokens/Token.h"

namespace synthor {

std::vector<std::size_t> sentencePositions(const std::vector<Token*>& words,
                                           const TreeShape& shape) {
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!words[i]->getPrevious()) cursor = i;
  }
  std::vector<std::size_t> positions;
  for (std::size_t node : shape.words) {
    const std::string form = nodeWordForm(*shape.nodes[node].token);
    std::size_t at = cursor;
    // A punctuation token is passed over unless its form is the one sought. With tokens "Yes",
    // ",", "sir" and tree words "Yes", "sir", the positions are 0 and 2.
    while (at + 1 < words.size() && words[at]->isPunctuation() &&
           nodeWordForm(*words[at]) != form) {
      ++at;
    }
    positions.push_back(at);
    cursor = at + 1;
  }
  return positions;
}

WordSpan spanOf(const TreeNode& node, const std::vector<std::size_t>& positions,
                std::size_t sentenceSize) {
  std::size_t start = node.firstWord < positions.size() ? positions[node.firstWord] : 0;
  // Passed-over tokens between a node's words fall inside its span: positions 0 and 2 give 0 to 3.
  // A node without words gets an empty span.
  std::size_t end = node.endWord > node.firstWord ? positions[node.endWord - 1] + 1 : start;
  if (end > sentenceSize) end = sentenceSize;
  return {start, end};
}

}  // namespace synthor
