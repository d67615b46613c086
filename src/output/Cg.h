// The cohort stream of a sentence with its parse, for CG-3 grammars to run after the parser.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace synthor {

struct CgOptions {
  // The functions that mark the head child of a constituent, as for CoNLL-U.
  std::vector<std::string> heads{"H", "P", "MV"};
  // The tag a punctuation mark's reading gets: the reader keeps no other.
  std::string punctuationTag = "PU";
};

class Token;
struct CorpusPlace;
struct SentenceNotes;
struct TreeSelection;

// Writes the sentence as a cohort stream that vislcg3 reads: its comment lines and notes
// ("# malformed = ...", "# abandoned = ...", "# partial = yes") as text, then a cohort a word,
// "<word form>" with its static tags, and the reading the first tree took, as read (base form,
// form tag, kept tags, "@#" second pair, "@" function), followed by the dependency tag "#3->4"
// (the heads of CoNLL-U) and the labels of the constituents over the word from the root down,
// each as "<FUNCTION:form>", the word's own label last. An ambiguous word's other readings
// follow as removed readings (";"). A sentence without a tree gets its readings as read. An
// empty line ends the sentence.
void writeCg(std::ostream& out, const std::vector<Token*>& words, const TreeSelection& selection,
             const CgOptions& options, const CorpusPlace* place = nullptr,
             const SentenceNotes* notes = nullptr);

}  // namespace synthor
