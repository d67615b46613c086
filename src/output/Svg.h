// Trees drawn as one self-contained SVG document: the trees one under another, each headed by
// its number, words in sentence order along its bottom.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace synthor {

class Budget;
struct SentenceNotes;
struct TreeSelection;

// One standalone SVG document with the trees one under another, after the lines of `notes`
// (malformed lines, an abandonment) when there are any. With a budget, each tree's layout is
// charged to it as the document is measured, before anything is written (BudgetExceeded).
void writeSvg(std::ostream& out, const TreeSelection& selection,
              const SentenceNotes* notes = nullptr, Budget* budget = nullptr);

// Text for XML character data and attribute values: markup characters as entities; bytes that
// are not well-formed UTF-8 and characters XML does not allow become U+FFFD.
std::string xmlText(std::string_view text);

}  // namespace synthor
