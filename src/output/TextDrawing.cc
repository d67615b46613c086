#include "output/TextDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/Budget.h"
#include "output/TextGrid.h"
#include "output/TreeLayout.h"
#include "output/TreeShape.h"
#include "output/Utf8.h"
#include "tokens/SelectedTrees.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

constexpr int kGap = 2;  // columns between neighbouring labels

struct Strokes {
  const char* horizontal;
  const char* vertical;
  const char* leftCorner;   // the leftmost child
  const char* rightCorner;  // the rightmost child
  const char* down;         // a child between them
  const char* up;           // the parent, between children
  const char* cross;        // the parent right over a child
  const char* leftTee;      // the parent right over the leftmost child
  const char* rightTee;     // the parent right over the rightmost child
  const char* branch;       // downward drawing: a child with siblings after it
  const char* lastBranch;   // downward drawing: the last child
  const char* through;      // downward drawing: an ancestor with siblings still to come
};

constexpr Strokes kBoxDrawing = {"─", "│", "┌", "┐",    "┬",    "┴",
                                 "┼", "├", "┤", "├── ", "└── ", "│   "};
constexpr Strokes kAscii = {"-", "|", "+", "+", "+", "+", "+", "+", "+", "|-- ", "`-- ", "|   "};

// Control characters would wreck the drawing: each shows as "?".
std::string printable(const std::string& text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    const bool control = c.valid && (c.codePoint < 0x20 || c.codePoint == 0x7F);
    shown += control ? std::string("?") : text.substr(at, c.length);
    at += c.length;
  }
  return shown;
}

struct Texts {
  std::vector<std::string> labels;
  std::vector<std::string> wordForms;
};

Texts textsOf(const TreeShape& shape) {
  Texts texts;
  for (const TreeNode& node : shape.nodes) {
    texts.labels.push_back(printable(nodeLabel(*node.token)));
    texts.wordForms.push_back(node.word ? printable(nodeWordForm(*node.token)) : "");
  }
  return texts;
}

// The connector line under a constituent: a bar from its first to its last child, with the
// joints where the children hang and where the parent sits.
void drawConnector(TextGrid& grid, int line, std::int64_t parent,
                   const std::vector<std::int64_t>& children, const Strokes& strokes) {
  const std::int64_t first = children.front(), last = children.back();
  if (first == last && first == parent) {
    grid.put(line, parent, strokes.vertical);
    return;
  }
  const std::int64_t from = std::min(first, parent), to = std::max(last, parent);
  for (std::int64_t column = from; column <= to; ++column) {
    grid.put(line, column, strokes.horizontal);
  }
  for (std::int64_t child : children) grid.put(line, child, strokes.down);
  grid.put(line, first, strokes.leftCorner);
  grid.put(line, last, strokes.rightCorner);
  bool overChild = false;
  for (std::int64_t child : children) overChild = overChild || child == parent;
  if (!overChild) {
    grid.put(line, parent, strokes.up);
  } else if (parent == first) {
    grid.put(line, parent, strokes.leftTee);
  } else if (parent == last) {
    grid.put(line, parent, strokes.rightTee);
  } else {
    grid.put(line, parent, strokes.cross);
  }
}

// Row r of nodes is drawn on line 2r, its connectors on line 2r + 1; the words come last.
int linesAcross(const TreeLayout& layout) { return 2 * layout.wordRow + 3; }

void drawAcross(TextGrid& grid, const TreeShape& shape, const Texts& texts,
                const TreeLayout& layout, const Strokes& strokes) {
  const int wordLine = linesAcross(layout) - 1;
  for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
    const NodePlace& place = layout.places[i];
    grid.putCentred(2 * place.row, place.center, texts.labels[i]);
    if (shape.nodes[i].word) {
      grid.put(2 * place.row + 1, place.center, strokes.vertical);
      grid.putCentred(wordLine, place.center, texts.wordForms[i]);
      continue;
    }
    if (shape.nodes[i].children.empty()) continue;
    std::vector<std::int64_t> children;
    for (std::size_t child : shape.nodes[i].children) {
      const NodePlace& below = layout.places[child];
      children.push_back(below.center);
      for (int line = 2 * place.row + 2; line < 2 * below.row; ++line) {
        grid.put(line, below.center, strokes.vertical);
      }
    }
    drawConnector(grid, 2 * place.row + 1, place.center, children, strokes);
  }
}

// One node a line, indented under its parent, a word after its label.
void drawDownwards(std::ostream& out, const TreeShape& shape, const Texts& texts,
                   const Strokes& strokes) {
  std::vector<bool> lastAtDepth;  // whether the node last seen at each depth is its parent's last
  for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
    const TreeNode& node = shape.nodes[i];
    const auto depth = static_cast<std::size_t>(node.depth);
    const bool last = depth > 0 && shape.nodes[node.parent].children.back() == i;
    lastAtDepth.resize(depth + 1);
    lastAtDepth[depth] = last;
    std::string line;
    for (std::size_t above = 1; above < depth; ++above) {
      line += lastAtDepth[above] ? "    " : strokes.through;
    }
    if (depth > 0) line += last ? strokes.lastBranch : strokes.branch;
    line += texts.labels[i];
    if (node.word) line += "  " + texts.wordForms[i];
    out << line << "\n";
  }
}

struct TreeDrawing {
  TreeShape shape;
  Texts texts;
  TreeLayout layout;
  bool across = false;  // else downwards
};

TreeDrawing drawingOf(const Token& tree, int width) {
  TreeDrawing drawing;
  drawing.shape = shapeOf(tree);
  drawing.texts = textsOf(drawing.shape);
  const auto measure = [](const std::string& text) -> std::int64_t { return displayWidth(text); };
  drawing.layout =
      layOut(drawing.shape, drawing.texts.labels, drawing.texts.wordForms, measure, kGap, true);
  drawing.across = drawing.layout.width - kGap <= width;
  return drawing;
}

// What drawing a tree holds at its most, and the marks its grid takes.
struct DrawingRoom {
  std::size_t bytes = 0;
  std::size_t marks = 0;
};

DrawingRoom roomFor(const TreeDrawing& drawing, const Strokes& strokes) {
  DrawingRoom room;
  room.bytes =
      drawingBytes(drawing.shape, drawing.texts.labels, drawing.texts.wordForms, drawing.layout);
  if (!drawing.across) return room;
  TextGrid grid = TextGrid::measuring(linesAcross(drawing.layout), drawing.layout.width);
  drawAcross(grid, drawing.shape, drawing.texts, drawing.layout, strokes);
  room.bytes += grid.bytesNeeded();
  room.marks = grid.marks();
  return room;
}

}  // namespace

void writeTextDrawing(std::ostream& out, const TreeSelection& selection,
                      const TextDrawingOptions& options) {
  const Strokes& strokes = options.ascii ? kAscii : kBoxDrawing;
  // With a budget, each tree is measured before anything is written, so that a drawing too
  // large for it leaves no part of the sentence's output behind; the grids then take their room
  // at once.
  std::vector<std::size_t> marks;
  if (options.budget) {
    for (const Token* tree : selection.trees) {
      const DrawingRoom room = roomFor(drawingOf(*tree, options.width), strokes);
      options.budget->checkGrowth(room.bytes);
      marks.push_back(room.marks);
    }
  }
  for (std::size_t i = 0; i < selection.trees.size(); ++i) {
    if (i > 0) out << "\n";
    out << "A" << i + 1 << "\n";
    const TreeDrawing drawing = drawingOf(*selection.trees[i], options.width);
    if (drawing.across) {
      TextGrid grid(linesAcross(drawing.layout), drawing.layout.width);
      if (!marks.empty()) grid.reserve(marks[i]);
      drawAcross(grid, drawing.shape, drawing.texts, drawing.layout, strokes);
      grid.write(out);
    } else {
      drawDownwards(out, drawing.shape, drawing.texts, strokes);
    }
  }
}

}  // namespace synthor
