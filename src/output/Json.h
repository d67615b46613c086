// JSON: one document a sentence, on one line, so that a corpus gives JSON Lines.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

class Token;
struct CorpusPlace;
struct TreeSelection;

// `words` are the sentence's input tokens, in order; the trees' word spans index into them.
// With a `place`, the document begins with the sentence's number, line and comment lines.
void writeJson(std::ostream& out, const std::vector<Token*>& words, const TreeSelection& selection,
               const CorpusPlace* place = nullptr);

// A JSON string literal of `text`, quotes included. A byte that is not part of well-formed
// UTF-8 becomes U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace synthor
