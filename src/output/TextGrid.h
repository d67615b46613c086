// A page of character cells for drawing on a terminal; a wide character fills two cells.
// Only what is put is kept, and the page is made a line at a time as it is written, so memory
// follows the characters drawn, not the page's lines times its columns.
#pragma once

#include <cstddef>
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

  // A grid that only counts what is put, to learn what a drawing will hold before it is made.
  static TextGrid measuring(int lines, std::int64_t columns);
  // What the grid holds at most while it is filled and written, in bytes: its marks, and the
  // cells of its widest line. A measuring grid tells what the real one will hold.
  std::size_t bytesNeeded() const;
  // Takes the room for `marks` marks at once, as measured.
  void reserve(std::size_t marks) { marks_.reserve(marks); }
  std::size_t marks() const { return measuring_ ? counted_ : marks_.size(); }

 private:
  // What was put in a cell; later marks on a cell replace earlier ones, except that a
  // combining mark joins the character already there.
  struct Mark {
    int line;
    std::int64_t column;
    std::string_view text;
    bool joins;
  };

  void add(const Mark& mark);
  static void writeLine(std::ostream& out, const Mark* begin, const Mark* end);

  int lines_;
  std::int64_t columns_;
  std::vector<Mark> marks_;
  bool measuring_ = false;
  std::size_t counted_ = 0;
  std::int64_t widest_ = 0;  // one past the rightmost column marked
};

}  // namespace synthor
