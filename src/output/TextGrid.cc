#include "output/TextGrid.h"

#include "output/Utf8.h"

namespace synthor {

TextGrid::TextGrid(int lines, int columns)
    : columns_(columns),
      cells_(static_cast<std::size_t>(lines), std::vector<std::string>(columns, " ")) {}

void TextGrid::put(int line, int column, const std::string& character) {
  if (line < 0 || line >= static_cast<int>(cells_.size()) || column < 0 || column >= columns_) {
    return;
  }
  cells_[line][column] = character;
}

void TextGrid::putCentred(int line, int center, const std::string& text) {
  int column = center - displayWidth(text) / 2;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    const std::string bytes = text.substr(at, c.length);
    const int width = c.valid ? displayWidth(c.codePoint) : 1;
    if (width == 0 && column > 0 && column <= columns_) {
      // A combining mark joins the character before it.
      if (line >= 0 && line < static_cast<int>(cells_.size())) cells_[line][column - 1] += bytes;
    } else {
      put(line, column, bytes);
      if (width == 2) put(line, column + 1, "");
    }
    column += width;
    at += c.length;
  }
}

void TextGrid::write(std::ostream& out) const {
  for (const std::vector<std::string>& line : cells_) {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == " ") --end;
    for (std::size_t i = 0; i < end; ++i) out << line[i];
    out << "\n";
  }
}

}  // namespace synthor
