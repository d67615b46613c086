// Trees drawn for a terminal: labels over their children, words in sentence order along the
// bottom. A tree wider than the terminal is drawn downwards instead, one node a line.
#pragma once

#include <ostream>

namespace synthor {

struct TreeSelection;

struct TextDrawingOptions {
  bool ascii = false;  // "+-|" instead of box-drawing characters
  int width = 80;      // columns; a wider drawing is drawn downwards
};

void writeTextDrawing(std::ostream& out, const TreeSelection& selection,
                      const TextDrawingOptions& options);

}  // namespace synthor
