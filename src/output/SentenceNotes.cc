/*
 * Turns a sentence's notes into text, malformed lines first and the abandonment last, either as
 * plain strings that other formats can wrap or as finished "#" lines.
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

void writeNoteComments(std::ostream& out, const SentenceNotes* notes) {
  if (!notes) return;
  for (const MalformedNote& note : notes->malformed) {
    out << "# malformed = line " << note.line << ": " << note.message << "\n";
  }
  if (notes->abandoned) {
    const std::string& message = notes->abandoned->message;
    const std::string prefix = "abandoned ";
    // The key already says "abandoned", so the message's own is cut: "abandoned at word 3" gives
    // "# abandoned = at word 3". A message without that prefix is printed whole.
    out << "# abandoned = "
        << (message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message) << "\n";
  }
}

void writeNoteLines(std::ostream& out, const SentenceNotes& notes) {
  for (const std::string& text : noteTexts(notes)) out << "# " << text << "\n";
}

}  // namespace synthor
