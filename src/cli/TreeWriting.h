// Writing a sentence's trees as the command line asks: the format, --max-trees, --count.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "base/Natural.h"
#include "cli/Options.h"

namespace synthor::cli {

struct TreesWritten {
  std::size_t printed = 0;
  Natural leftOut;  // complete trees beyond --max-trees
};

// Writes the trees, or their number, on `out`. Complete trees beyond --max-trees are counted on
// a line after the last tree that begins with "#", as no tree line can; in the JSON, SVG and
// CoNLL-U formats, where such a line would spoil the document, a corpus record (one with a
// `place`) carries the count itself, and a single sentence's count goes to `errors` instead.
// `place` is the sentence's place in a corpus and `notes` what went wrong with it, as
// writeSentenceTrees takes them. --count counts no tree of a sentence with malformed lines, as
// no tree covers all its words; in a corpus's JSON Lines each count is a record.
TreesWritten writeTrees(std::ostream& out, std::ostream& errors, const Options& options,
                        const std::vector<Token*>& words, const TreeSelection& selection,
                        const CorpusPlace* place = nullptr, const SentenceNotes* notes = nullptr,
                        Budget* budget = nullptr);

// A sentence's --count, as writeTrees writes it for `trees` complete trees (0 when there are
// only partial trees), which may pass 2^64: where the parse counted them without building them.
void writeCount(std::ostream& out, const Options& options, const Natural& trees,
                const CorpusPlace* place, const SentenceNotes& notes);

// A sentence's first trees, where the parse unpacked them from packed states: written as
// writeTrees writes the first --max-trees of `total` complete trees, which may pass 2^64.
TreesWritten writeUnpackedTrees(std::ostream& out, std::ostream& errors, const Options& options,
                                const std::vector<Token*>& words, const TreeSelection& first,
                                const Natural& total, const CorpusPlace* place,
                                const SentenceNotes& notes, Budget* budget = nullptr);

// A sentence that has no trees to write because its parse was abandoned: its record, in the
// formats whose documents carry the notes (JSON, SVG, CoNLL-U), and with --count in a corpus's
// JSON Lines; nothing in the others.
void writeAbandonedRecord(std::ostream& out, const Options& options,
                          const std::vector<Token*>& words, const CorpusPlace* place,
                          const SentenceNotes& notes);

// The formats whose output is a document of their own, which a statistics block or a comment
// line would spoil: JSON, SVG, CoNLL-U and export.
bool writesDocuments(TreeFormat format);

}  // namespace synthor::cli
