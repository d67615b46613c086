// JSON: one document a sentence, on one line, so that a corpus gives JSON Lines.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Natural.h"

namespace synthor {

class Token;
struct CorpusPlace;
struct SentenceNotes;
struct TreeSelection;

// `words` are the sentence's input tokens, in order; the trees' word spans index into them.
// With a `place`, the document begins with the sentence's number, line and comment lines. It
// always has "malformed" (the lines and messages of `notes`) and "abandoned" (null, or where and
// why the parse was given up); "complete" is true only when a tree covers every word of the
// input, that is when the trees are complete and no line was malformed.
void writeJson(std::ostream& out, const std::vector<Token*>& words, const TreeSelection& selection,
               const CorpusPlace* place = nullptr, const SentenceNotes* notes = nullptr);

// In a corpus run with --count, a sentence's record: its place, "count" (its complete trees),
// "complete" and the notes, as writeJson names them.
void writeJsonCount(std::ostream& out, const Natural& count, bool complete,
                    const CorpusPlace& place, const SentenceNotes& notes);

// The comment lines after a corpus's last sentence, as a document of their own:
// {"comments":[...]}.
void writeJsonTrailingComments(std::ostream& out, const std::string& comments);

// A JSON string literal of `text`, quotes included. A byte that is not part of well-formed
// UTF-8 becomes U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace synthor
