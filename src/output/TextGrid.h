// A page of character cells for drawing on a terminal; a wide character fills two cells.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace synthor {

class TextGrid {
 public:
  TextGrid(int lines, int columns);

  // Puts one character (its UTF-8 bytes) at a cell; cells outside the page are ignored.
  void put(int line, int column, const std::string& character);
  // Puts a text so that its middle falls on `center`.
  void putCentred(int line, int center, const std::string& text);
  // The lines, without the blanks at their ends.
  void write(std::ostream& out) const;

 private:
  int columns_;
  // Each cell's bytes; an empty cell is the second half of a wide character.
  std::vector<std::vector<std::string>> cells_;
};

}  // namespace synthor
