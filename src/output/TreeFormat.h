// Writing one sentence's trees in the format the user chose. Corpus mode calls this once per
// sentence.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "output/Cg.h"
#include "output/Conllu.h"
#include "output/SentenceNotes.h"

namespace synthor {

class Budget;
class Token;
struct TreeSelection;

enum class TreeFormat {
  kDefault,  // the tree line format (Dorva)
  kPenn,     // Penn-style brackets, one tree a line
  kJson,     // one JSON document, on one line
  kSvg,      // one SVG document with the trees one under another
  kText,     // a drawing for the terminal
  kConllu,   // dependency rows, a block a sentence
  kExport,   // the NEGRA export format, a block a tree
  kCg,       // the cohort stream with the parse on each cohort, for CG-3
};

// The format called `name` ("default", "penn", "json", "svg", "text", "conllu",
// "export", "cg"), or false.
bool treeFormatNamed(std::string_view name, TreeFormat& format);
// The name --format gives `format`.
std::string_view treeFormatName(TreeFormat format);

struct TreeOutput {
  TreeFormat format = TreeFormat::kDefault;
  bool ascii = false;    // text drawings in plain ASCII instead of box-drawing characters
  int width = 80;        // columns a text drawing may take before it turns vertical
  ConlluOptions conllu;  // how constituents become dependencies
  CgOptions cg;          // the same heads, and the tag of punctuation marks
  // The sentence's budget, which the drawings of the text and SVG formats are charged to on top
  // of what its parse holds; they throw BudgetExceeded, before writing anything, when it runs
  // out. Null: no bound.
  Budget* budget = nullptr;
};

// Where a sentence stands in a corpus. The JSON format names it, so that each line of JSON
// Lines stands on its own.
struct CorpusPlace {
  std::size_t sentence = 0;  // counted from 1
  std::size_t line = 0;      // of its first word in the whole input
  std::string comments;      // the comment lines before it, each ended by a newline
};

// Writes the trees of one sentence. `words` are the sentence's input tokens in order (see
// SentenceParse::words); only the JSON, CoNLL-U and export formats read them, and `place` when
// there is one. The JSON, CoNLL-U, export and SVG documents carry the `notes` themselves; in the
// other formats the caller writes them as comment lines (writeNoteLines).
void writeSentenceTrees(std::ostream& out, const TreeOutput& output,
                        const std::vector<Token*>& words, const TreeSelection& selection,
                        const CorpusPlace* place = nullptr, const SentenceNotes* notes = nullptr);

}  // namespace synthor
