// Where the nodes of a tree drawing go: each subtree gets a strip of its own, wide enough for
// its labels and words, so nothing overlaps; words stand in sentence order on the bottom row.
// Shared by the SVG and the terminal drawings, which measure text in their own units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "output/TreeShape.h"

namespace synthor {

// Positions and widths in 64 bits: a word of some hundred million characters, measured in
// pixels, is wider than an int.
struct NodePlace {
  std::int64_t left = 0;  // the node's strip
  std::int64_t width = 0;
  std::int64_t center = 0;  // where its label and, for a word, the word are centred
  int row = 0;              // the depth, or for a word the last row when words go on the last row
};

struct TreeLayout {
  std::vector<NodePlace> places;  // one per node of the shape
  std::int64_t width = 0;
  int wordRow = 0;  // the deepest row
};

// `labels` and `wordForms` hold the texts drawn for each node; `measure` gives a text's width
// and `gap` the room kept between neighbours. With `wordsOnLastRow` every word's label goes on
// the deepest row; otherwise on the row of its depth.
// What a drawing's layout, shape and texts hold on the heap, in bytes, for the budget that the
// drawing is charged to.
std::size_t drawingBytes(const TreeShape& shape, const std::vector<std::string>& labels,
                         const std::vector<std::string>& wordForms, const TreeLayout& layout);

TreeLayout layOut(const TreeShape& shape, const std::vector<std::string>& labels,
                  const std::vector<std::string>& wordForms,
                  const std::function<std::int64_t(const std::string&)>& measure, int gap,
                  bool wordsOnLastRow);

}  // namespace synthor
