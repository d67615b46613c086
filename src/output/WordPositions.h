// Where the words of a tree stand among the sentence's input tokens.
#pragma once

#include <cstddef>
#include <vector>

namespace synthor {

class Token;
struct TreeShape;

// For each word of `shape` (TreeShape::words, left to right), its index in `words`, the
// sentence's input tokens. The parse begins after the last malformed line (an unlinked token);
// punctuation that a rule looked through is skipped.
std::vector<std::size_t> sentencePositions(const std::vector<Token*>& words,
                                           const TreeShape& shape);

}  // namespace synthor
