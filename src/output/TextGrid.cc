/*
 * Collects the characters of a drawing as marks and turns them into lines at the end. Texts are
 * split into characters that go through put or straight to add, which stores the mark or, in a
 * measuring grid, counts it; the widest column is tracked either way. The same drawing can thus be
 * run first on a measuring grid to learn its size, then on a real one. Writing comes after the
 * last put, since it sorts the stored marks by line.
 */
#include "output/TextGrid.h"

#include <algorithm>

#include "output/Utf8.h"

namespace synthor {

TextGrid::TextGrid(int lines, std::int64_t columns) : lines_(lines), columns_(columns) {}

TextGrid TextGrid::measuring(int lines, std::int64_t columns) {
  TextGrid grid(lines, columns);
  grid.measuring_ = true;
  return grid;
}

std::size_t TextGrid::bytesNeeded() const {
  return marks() * sizeof(Mark) + static_cast<std::size_t>(widest_) * sizeof(std::string);
}

void TextGrid::add(const Mark& mark) {
  widest_ = std::max(widest_, mark.column + 1);
  if (measuring_) {
    ++counted_;
  } else {
    marks_.push_back(mark);
  }
}

void TextGrid::put(int line, std::int64_t column, std::string_view character) {
  // Checked before add, so a mark off the page neither counts nor widens widest_.
  if (line < 0 || line >= lines_ || column < 0 || column >= columns_) return;
  add({line, column, character, false});
}

void TextGrid::putCentred(int line, std::int64_t center, std::string_view text) {
  // A text 5 columns wide centred on 10 starts at 8 and fills 8 to 12.
  std::int64_t column = center - displayWidth(text) / 2;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    const std::string_view bytes = text.substr(at, c.length);
    const int width = c.valid ? displayWidth(c.codePoint) : 1;
    // After a wide character the cell to the left is its empty second half, so the mark still
    // comes out right behind it.
    if (width == 0 && column > 0 && column <= columns_) {
      if (line >= 0 && line < lines_) add({line, column - 1, bytes, true});
    } else {
      put(line, column, bytes);
      // The empty text replaces the blank of the second cell; with a blank there, the rest of the
      // line would shift one column right.
      if (width == 2) put(line, column + 1, "");
    }
    column += width;
    at += c.length;
  }
}

void TextGrid::write(std::ostream& out) {
  if (measuring_) return;
  // By line, each line's marks in the order they were put.
  std::stable_sort(marks_.begin(), marks_.end(),
                   [](const Mark& a, const Mark& b) { return a.line < b.line; });
  const Mark* next = marks_.data();
  const Mark* end = next + marks_.size();
  for (int line = 0; line < lines_; ++line) {
    const Mark* first = next;
    while (next != end && next->line == line) ++next;
    writeLine(out, first, next);
  }
}

void TextGrid::writeLine(std::ostream& out, const Mark* begin, const Mark* end) {
  std::int64_t width = 0;
  for (const Mark* mark = begin; mark != end; ++mark) width = std::max(width, mark->column + 1);
  std::vector<std::string> cells(static_cast<std::size_t>(width), " ");
  for (const Mark* mark = begin; mark != end; ++mark) {
    std::string& cell = cells[static_cast<std::size_t>(mark->column)];
    if (mark->joins) {
      cell.append(mark->text);
    } else {
      cell.assign(mark->text);
    }
  }
  // An empty second half is not a blank, so trimming stops at it.
  std::size_t used = cells.size();
  while (used > 0 && cells[used - 1] == " ") --used;
  for (std::size_t i = 0; i < used; ++i) out << cells[i];
  out << "\n";
}

}  // namespace synthor
