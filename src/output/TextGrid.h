// A page of character cells for drawing on a terminal; a wide character fills two cells.
// Only what is put is kept, and the page is made a line at a time as it is written, so memory
// follows the characters drawn, not the page's lines times its columns.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

class TextGrid {
 public:
  TextGrid(int lines, std::int64_t columns);

  // Puts one character (its UTF-8 bytes) at a cell; cells outside the page are ignored. The
  // texts put must outlive the grid: it keeps views of them.
  void put(int line, std::int64_t column, std::string_view character);
  // Puts a text so that its middle falls on `center`.
  void putCentred(int line, std::int64_t center, std::string_view text);
  // The lines, without the blanks at their ends.
  void write(std::ostream& out);

 private:
  // What was put in a cell; later marks on a cell replace earlier ones, except that a
  // combining mark joins the character already there.
  struct Mark {
    int line;
    std::int64_t column;
    std::string_view text;
    bool joins;
  };

  static void writeLine(std::ostream& out, const Mark* begin, const Mark* end);

  int lines_;
  std::int64_t columns_;
  std::vector<Mark> marks_;
};

}  // namespace synthor
