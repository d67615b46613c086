// Penn-style brackets: one tree a line, "(function:form word)" for a word.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace synthor {

struct TreeSelection;

void writePenn(std::ostream& out, const TreeSelection& selection);

// A label or a word as bracket readers can take it back: "(" and ")" become -LRB- and -RRB-,
// a backslash is doubled, white space and control characters become \xHH (\uHHHH beyond
// ASCII); an empty text becomes -NONE-.
std::string pennEscape(std::string_view text);

}  // namespace synthor
