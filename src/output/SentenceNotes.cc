/*
 * Turns a sentence's notes into text, malformed lines in stored order and the abandonment last;
 * writeNoteLines builds on noteTexts, so both give the same wording.
 */
#include "output/SentenceNotes.h"

namespace synthor {

std::vector<std::string> noteTexts(const SentenceNotes& notes) {
  std::vector<std::string> texts;
  for (const MalformedNote& note : notes.malformed) {
    texts.push_back("malformed line " + std::to_string(note.line) + ": " + note.message);
  }
  if (notes.abandoned) texts.push_back(notes.abandoned->message);
  return texts;
}

void writeNoteLines(std::ostream& out, const SentenceNotes& notes) {
  for (const std::string& text : noteTexts(notes)) out << "# " << text << "\n";
}

}  // namespace synthor
