// Trees drawn for a terminal: labels over their children, words in sentence order along the
// bottom. A tree wider than the terminal is drawn downwards instead, one node a line.
#pragma once

#include <ostream>

namespace synthor {

class Budget;
struct TreeSelection;

struct TextDrawingOptions {
  bool ascii = false;  // "+-|" instead of box-drawing characters
  int width = 80;      // columns; a wider drawing is drawn downwards
  // What the drawings hold is charged to it on top of what the parse holds: every tree is
  // measured first, and BudgetExceeded is thrown before anything is written when one of them
  // would not fit. Null: no bound.
  Budget* budget = nullptr;
};

void writeTextDrawing(std::ostream& out, const TreeSelection& selection,
                      const TextDrawingOptions& options);

}  // namespace synthor
