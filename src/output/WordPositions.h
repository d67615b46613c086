// Where the words of a tree stand among the sentence's input tokens.
#pragma once

#include <cstddef>
#include <vector>

namespace synthor {

class Token;
struct TreeNode;
struct TreeShape;

// For each word of `shape` (TreeShape::words, left to right), its index in `words`, the
// sentence's input tokens. The parse begins after the last malformed line (an unlinked token);
// punctuation that a rule looked through is skipped.
std::vector<std::size_t> sentencePositions(const std::vector<Token*>& words,
                                           const TreeShape& shape);

// The words a node spans, as indexes into the sentence's input tokens; `end` is excluded.
struct WordSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};
WordSpan spanOf(const TreeNode& node, const std::vector<std::size_t>& positions,
                std::size_t sentenceSize);

}  // namespace synthor
