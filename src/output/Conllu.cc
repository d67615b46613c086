#include "output/Conllu.h"

#include <algorithm>

#include "output/Dependencies.h"
#include "output/SentenceNotes.h"
#include "output/TreeFormat.h"
#include "output/TreeShape.h"
#include "tokens/SelectedTrees.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

const char kEmpty[] = "_";

// A column's text: never empty, no tab and no line break.
std::string column(std::string text) {
  if (text.empty()) return kEmpty;
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// A punctuation mark without the "$" that marks it in the input.
std::string surfaceForm(const Token& word) {
  const std::string form = nodeWordForm(word);
  return word.isPunctuation() && !form.empty() && form[0] == '$' ? form.substr(1) : form;
}

// The input reading that the tree took for the word: among an ambiguous word's readings the one
// with the tree word's base form and tags, else its first reading.
const Token& chosenReading(const Token& word, const Token* tree) {
  std::optional<ChildRange> readings = readingsOf(word);
  if (!readings || readings->empty()) return word;
  if (tree && !readingsOf(*tree)) {
    for (const Token* reading : *readings) {
      if (reading->baseForm == tree->baseForm && reading->form == tree->form &&
          reading->function2 == tree->function2 && reading->form2 == tree->form2) {
        return *reading;
      }
    }
  }
  return *readings->front();
}

// The kept tags of `reading`, or of the reading with its base form that a synonym derived it
// from.
std::string features(const Token& word, const Token& reading) {
  const std::string* kept = keptTagsOf(reading);
  std::optional<ChildRange> readings = readingsOf(word);
  if (!kept && readings) {
    for (const Token* other : *readings) {
      kept = other->baseForm == reading.baseForm ? keptTagsOf(*other) : nullptr;
      if (kept) break;
    }
  }
  if (!kept || kept->empty()) return kEmpty;
  std::string joined = *kept;
  for (char& c : joined) {
    if (c == ' ') c = '|';
  }
  return column(joined);
}

void writeComments(std::ostream& out, const std::vector<Token*>& words, const CorpusPlace* place,
                   std::size_t tree, bool numbered, bool partial) {
  const std::string comments = place ? place->comments : std::string();
  if (comments.find("# sent_id") != 0 && comments.find("\n# sent_id") == std::string::npos) {
    out << "# sent_id = " << (place ? place->sentence : 1) << "\n";
  }
  out << comments;
  if (!comments.empty() && comments.back() != '\n') out << "\n";
  if (comments.find("# text") != 0 && comments.find("\n# text") == std::string::npos) {
    out << "# text =";
    for (const Token* word : words) out << " " << column(surfaceForm(*word));
    out << "\n";
  }
  if (numbered) out << "# tree = A" << tree + 1 << "\n";
  if (partial) out << "# partial = yes\n";
}

void writeNotes(std::ostream& out, const SentenceNotes* notes) {
  if (!notes) return;
  for (const MalformedNote& note : notes->malformed) {
    out << "# malformed = line " << note.line << ": " << note.message << "\n";
  }
  if (notes->abandoned) {
    const std::string& message = notes->abandoned->message;
    const std::string prefix = "abandoned ";
    out << "# abandoned = "
        << (message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message) << "\n";
  }
}

// After the last block's other comments: the complete trees --max-trees kept out of the record.
void writeLeftOut(std::ostream& out, const SentenceNotes* notes) {
  if (notes && notes->leftOut) out << "# trees_not_printed = " << notes->leftOut->trees << "\n";
}

void writeBlock(std::ostream& out, const std::vector<Token*>& words,
                const std::vector<DependencyArc>& arcs) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Token& word = *words[i];
    const Token& reading = chosenReading(word, arcs[i].tree);
    out << i + 1 << "\t" << column(surfaceForm(word)) << "\t"
        << column(word.isPunctuation() ? surfaceForm(word) : reading.baseForm) << "\t_\t"
        << column(reading.form) << "\t" << features(word, reading) << "\t" << arcs[i].head << "\t"
        << column(arcs[i].relation) << "\t_\t_\n";
  }
  out << "\n";
}

}  // namespace

void writeConllu(std::ostream& out, const std::vector<Token*>& words,
                 const TreeSelection& selection, const ConlluOptions& options,
                 const CorpusPlace* place, const SentenceNotes* notes) {
  if (selection.trees.empty() && notes && (notes->abandoned || notes->leftOut)) {
    writeComments(out, words, place, 0, false, false);
    writeNotes(out, notes);
    writeLeftOut(out, notes);
    out << "\n";
    return;
  }
  const std::size_t count = options.everyTree ? selection.trees.size() : 1;
  for (std::size_t i = 0; i < count && i < selection.trees.size(); ++i) {
    writeComments(out, words, place, i, options.everyTree, !selection.complete);
    writeNotes(out, notes);
    if (i + 1 == std::min(count, selection.trees.size())) writeLeftOut(out, notes);
    writeBlock(out, words, dependenciesOf(words, *selection.trees[i], options.heads));
  }
}

}  // namespace synthor
