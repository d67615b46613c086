// Where a piece of a grammar text stands: what the grammar check's messages point at.
#pragma once

#include <cstddef>

namespace synthor {

struct SourceSpan {
  int line = 1;           // of the first character, counted from 1
  int column = 1;         // of the first character, counted from 1 in characters (not bytes)
  std::size_t begin = 0;  // byte offsets into the text: [begin, end)
  std::size_t end = 0;

  bool empty() const { return begin == end; }
};

}  // namespace synthor
