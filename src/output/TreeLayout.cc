#include "output/TreeLayout.h"

#include <algorithm>
#include <cstdlib>

namespace synthor {

namespace {

// Strip widths, children first: a word needs room for its label and its word, a constituent
// for its label and its children's strips.
void measureStrips(const TreeShape& shape, const std::vector<std::string>& labels,
                   const std::vector<std::string>& wordForms,
                   const std::function<std::int64_t(const std::string&)>& measure, int gap,
                   TreeLayout& layout) {
  for (std::size_t i = shape.nodes.size(); i-- > 0;) {
    const TreeNode& node = shape.nodes[i];
    std::int64_t width = measure(labels[i]);
    if (node.word) width = std::max(width, measure(wordForms[i]));
    width += gap;
    std::int64_t children = 0;
    for (std::size_t child : node.children) children += layout.places[child].width;
    layout.places[i].width = std::max(width, children);
  }
}

// Strips from the root down: the children's strips side by side, centred in their parent's.
void placeStrips(const TreeShape& shape, TreeLayout& layout) {
  for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
    const NodePlace& parent = layout.places[i];
    std::int64_t children = 0;
    for (std::size_t child : shape.nodes[i].children) children += layout.places[child].width;
    std::int64_t left = parent.left + (parent.width - children) / 2;
    for (std::size_t child : shape.nodes[i].children) {
      layout.places[child].left = left;
      left += layout.places[child].width;
    }
  }
}

// A word is centred in its strip; a constituent between its first and last child, as far as
// its label stays in its strip. Children first.
void centreLabels(const TreeShape& shape, const std::vector<std::string>& labels,
                  const std::function<std::int64_t(const std::string&)>& measure,
                  TreeLayout& layout) {
  for (std::size_t i = shape.nodes.size(); i-- > 0;) {
    const TreeNode& node = shape.nodes[i];
    NodePlace& place = layout.places[i];
    place.center = place.left + place.width / 2;
    if (node.children.empty()) continue;
    const std::int64_t first = layout.places[node.children.front()].center;
    const std::int64_t last = layout.places[node.children.back()].center;
    const std::int64_t half = (measure(labels[i]) + 1) / 2;
    const std::int64_t lowest = place.left + half;
    const std::int64_t highest = std::max(lowest, place.left + place.width - half);
    std::int64_t center = (first + last) / 2;
    // Right over a child that is a column off, so that a terminal shows one joint, not two.
    for (std::size_t child : node.children) {
      if (std::abs(layout.places[child].center - center) == 1) center = layout.places[child].center;
    }
    place.center = std::clamp(center, lowest, highest);
  }
}

std::size_t textBytes(const std::vector<std::string>& texts) {
  std::size_t bytes = texts.capacity() * sizeof(std::string);
  // A short text lives inside its string; a longer one has a block of its own.
  for (const std::string& text : texts) {
    if (text.capacity() >= sizeof(std::string)) bytes += text.capacity() + 1;
  }
  return bytes;
}

}  // namespace

std::size_t drawingBytes(const TreeShape& shape, const std::vector<std::string>& labels,
                         const std::vector<std::string>& wordForms, const TreeLayout& layout) {
  std::size_t bytes = shape.nodes.capacity() * sizeof(TreeNode) +
                      shape.words.capacity() * sizeof(std::size_t) +
                      layout.places.capacity() * sizeof(NodePlace);
  for (const TreeNode& node : shape.nodes) bytes += node.children.capacity() * sizeof(std::size_t);
  return bytes + textBytes(labels) + textBytes(wordForms);
}

TreeLayout layOut(const TreeShape& shape, const std::vector<std::string>& labels,
                  const std::vector<std::string>& wordForms,
                  const std::function<std::int64_t(const std::string&)>& measure, int gap,
                  bool wordsOnLastRow) {
  TreeLayout layout;
  layout.places.resize(shape.nodes.size());
  if (shape.nodes.empty()) return layout;
  for (const TreeNode& node : shape.nodes) layout.wordRow = std::max(layout.wordRow, node.depth);
  for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
    const bool onLastRow = wordsOnLastRow && shape.nodes[i].word;
    layout.places[i].row = onLastRow ? layout.wordRow : shape.nodes[i].depth;
  }
  measureStrips(shape, labels, wordForms, measure, gap, layout);
  placeStrips(shape, layout);
  centreLabels(shape, labels, measure, layout);
  layout.width = layout.places[0].width;
  return layout;
}

}  // namespace synthor
