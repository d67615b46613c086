// JSON: one document a sentence, on one line, so that a corpus gives JSON Lines.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

class Token;
struct CorpusPlace;
struct TreeNode;
struct TreeSelection;
struct TreeShape;

// `words` are the sentence's input tokens, in order; the trees' word spans index into them.
// With a `place`, the document begins with the sentence's number, line and comment lines.
void writeJson(std::ostream& out, const std::vector<Token*>& words, const TreeSelection& selection,
               const CorpusPlace* place = nullptr);

// Where each word node of `shape` (a tree of the sentence whose input tokens are `words`)
// stands in the sentence, as an index into `words`.
std::vector<std::size_t> sentencePositions(const std::vector<Token*>& words,
                                           const TreeShape& shape);

// The words a node spans, as indexes into the sentence's words; `end` is excluded.
struct WordSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};
WordSpan spanOf(const TreeNode& node, const std::vector<std::size_t>& positions,
                std::size_t sentenceSize);

// A JSON string literal of `text`, quotes included. A byte that is not part of well-formed
// UTF-8 becomes U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace synthor
