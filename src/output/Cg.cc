/*
 * Prints a sentence as a cohort stream, with the parse of the first selected tree when there is
 * one. The dependency arcs and the label paths are worked out once for the whole sentence, then
 * combined word by word into a small record that is passed down to the line writers. A null record
 * means there is no tree, and the same writers then leave out the parse. A reading is written
 * without its line end, which comes with the parse or, for a removed reading, from the caller.
 */
#include "output/Cg.h"

#include <algorithm>
#include <optional>

#include "output/ChosenReading.h"
#include "output/Dependencies.h"
#include "output/SentenceNotes.h"
#include "output/TreeFormat.h"
#include "output/TreeShape.h"
#include "output/WordPositions.h"
#include "tokens/CohortMark.h"
#include "tokens/SelectedTrees.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// Where a word stands in the tree: the labels of the nodes over it from the root down, its own
// last, and the functions of the constituents over it, the nearest first.
struct TreePath {
  std::vector<std::string> labels;
  std::vector<const std::string*> functions;
};

// Gives one path per sentence word, in sentence order; a word outside the tree keeps an empty one.
// The function pointers refer to strings held by the tree's tokens, so the tree must outlive the
// paths.
std::vector<TreePath> pathsOf(const std::vector<Token*>& words, const Token& root, bool partial) {
  std::vector<TreePath> paths(words.size());
  const TreeShape shape = shapeOf(root);
  const std::vector<std::size_t> positions = sentencePositions(words, shape);
  for (std::size_t k = 0; k < shape.words.size() && k < positions.size(); ++k) {
    if (positions[k] >= paths.size()) continue;
    TreePath& path = paths[positions[k]];
    // Climbs from the word to the root. For a word H:n under S:np under a root STA:fcl this
    // collects <H:n>, <S:np>, <STA:fcl>, turned round afterwards, while the functions stay S, STA.
    // The loop has no condition of its own: depth 0 is what ends it.
    for (std::size_t at = shape.words[k];; at = shape.nodes[at].parent) {
      const TreeNode& node = shape.nodes[at];
      // A partial tree's root names no constituent: it says the rules found none.
      if (partial && node.depth == 0) break;
      path.labels.push_back("<" + nodeLabel(*node.token) + ">");
      if (at != shape.words[k]) path.functions.push_back(&node.token->function());
      if (node.depth == 0) break;
    }
    std::reverse(path.labels.begin(), path.labels.end());
  }
  return paths;
}

void writeReading(std::ostream& out, const Token& reading, const TaggedReading* tagged) {
  out << "\t\"" << reading.baseForm() << "\"";
  if (!reading.form().empty()) out << " " << reading.form();
  if (tagged) {
    for (const std::string_view tag : tagsOf(tagged->keptTags)) out << " " << tag;
  }
  if (!reading.form2().empty()) {
    out << " @#" << reading.form2() << "-" << reading.function2();
  } else if (!reading.function2().empty()) {
    out << " @#" << reading.function2();
  }
  if (!reading.function().empty()) out << " @" << reading.function();
}

void writeCohortLine(std::ostream& out, const Token& word, const TaggedReading* tagged) {
  out << "\"<" << surfaceForm(word) << ">\"";
  if (tagged && !tagged->cohortTags.empty()) out << " " << tagged->cohortTags;
  out << "\n";
}

// `path` must be set, since the writers read it unchecked; `tree` may be null, for a word outside
// the tree.
struct ParseOfWord {
  const Token* tree = nullptr;  // the word's token in the tree
  std::size_t position = 0;     // from 1
  std::size_t head = 0;
  const TreePath* path = nullptr;
};

void writeParse(std::ostream& out, const ParseOfWord* parse) {
  if (parse) {
    out << " #" << parse->position << "->" << parse->head;
    for (const std::string& label : parse->path->labels) out << " " << label;
  }
  out << "\n";
}

// A mark read from a cohort stream is written as read, the parse on each of its readings (the
// parser chose none of them); a mark of the line format gets a reading with the mark's tag.
void writeMark(std::ostream& out, const Token& word, const ParseOfWord* parse,
               const CgOptions& options) {
  const CohortMark* cohort = cohortMarkOf(word);
  out << "\"<" << surfaceForm(word) << ">\"";
  if (cohort && !cohort->cohortTags.empty()) out << " " << cohort->cohortTags;
  out << "\n";
  if (!cohort || cohort->readings.empty()) {
    out << "\t\"" << surfaceForm(word) << "\" " << options.punctuationTag;
    writeParse(out, parse);
    return;
  }
  for (const std::string* reading : cohort->readings) {
    out << "\t" << *reading;
    writeParse(out, parse);
  }
}

// A null tree, from either a sentence without a parse or a word outside the tree, yields an
// ambiguous word's first reading.
const Token& readingOf(const Token& word, const ParseOfWord* parse) {
  if (!parse) return chosenReading(word, nullptr);
  return chosenReading(word, parse->tree, parse->path->functions);
}

void writeCohort(std::ostream& out, const Token& word, const ParseOfWord* parse,
                 const CgOptions& options) {
  if (word.isPunctuation()) {
    writeMark(out, word, parse, options);
    return;
  }
  const Token& chosen = readingOf(word, parse);
  const TaggedReading* tagged = cohortReading(word, chosen);
  writeCohortLine(out, word, tagged);
  writeReading(out, chosen, tagged);
  writeParse(out, parse);
  std::optional<ChildRange> readings = readingsOf(word);
  if (!readings) return;
  for (const Token* other : *readings) {
    // Compared by address: the chosen reading is a reference to one of the word's own readings, so
    // exactly that one is skipped and a twin with equal tags is still listed.
    if (other == &chosen) continue;
    out << ";";
    writeReading(out, *other, cohortReading(word, *other));
    out << "\n";
  }
}

void writeTextLines(std::ostream& out, const CorpusPlace* place, const SentenceNotes* notes,
                    bool partial) {
  if (place) out << place->comments;
  if (partial) out << "# partial = yes\n";
  writeNoteComments(out, notes);
}

}  // namespace

void writeCg(std::ostream& out, const std::vector<Token*>& words, const TreeSelection& selection,
             const CgOptions& options, const CorpusPlace* place, const SentenceNotes* notes) {
  const bool hasTree = !selection.trees.empty();
  // A sentence with no tree at all is not marked partial, whatever `complete` says.
  writeTextLines(out, place, notes, hasTree && !selection.complete);
  if (!hasTree) {
    for (const Token* word : words) writeCohort(out, *word, nullptr, options);
    out << "\n";
    return;
  }
  const Token& root = *selection.trees.front();
  const std::vector<DependencyArc> arcs = dependenciesOf(words, root, options.heads);
  const std::vector<TreePath> paths = pathsOf(words, root, !selection.complete);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Positions count from 1, leaving head 0 for the root. A word outside the tree still gets a
    // head, but its empty path adds no labels.
    const ParseOfWord parse{arcs[i].tree, i + 1, arcs[i].head, &paths[i]};
    writeCohort(out, *words[i], &parse, options);
  }
  out << "\n";
}

}  // namespace synthor
