// What the parse of a sentence could not do: its malformed lines and its abandonment. Every
// format records them, so that a sentence never vanishes from the output or passes for parsed.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Natural.h"

namespace synthor {

struct MalformedNote {
  std::size_t line = 0;  // in the whole input
  std::string message;
};

struct AbandonedNote {
  std::size_t word = 0;   // the word the parse had reached (it goes from the last to the first)
  std::size_t words = 0;  // the sentence's words
  std::string ranOut;     // "memory budget", "time budget" or "memory"
  std::string message;    // "abandoned at word 17 of 40: ..."
};

// Complete trees that --max-trees kept out of a corpus record. It is no fault: empty() and
// the note lines pass over it, and each format records it in its own way.
struct LeftOutNote {
  Natural trees;             // more than none; unpacked trees may pass 2^64
  std::size_t maxTrees = 0;  // the trees the record shows
};

struct SentenceNotes {
  std::vector<MalformedNote> malformed;
  std::optional<AbandonedNote> abandoned;
  std::optional<LeftOutNote> leftOut;

  bool empty() const { return malformed.empty() && !abandoned; }
};

// The notes as comment lines, for the formats whose records begin with a header line:
// "# malformed line 12: No function found in token." for each malformed line, then
// "# abandoned at word 3 of 9: ..." when the sentence was abandoned.
void writeNoteLines(std::ostream& out, const SentenceNotes& notes);

// The notes as "# key = value" comments, for the formats that name each sentence themselves
// (CoNLL-U, the cohort stream): "# malformed = line 12: ..." for each malformed line, then
// "# abandoned = at word 3 of 9: ..." when the sentence was abandoned. Nothing without notes.
void writeNoteComments(std::ostream& out, const SentenceNotes* notes);

// The note lines' texts, without "# " and the line end.
std::vector<std::string> noteTexts(const SentenceNotes& notes);

}  // namespace synthor
