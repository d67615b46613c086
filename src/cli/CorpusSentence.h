// One sentence of a corpus, parsed on its own into text that waits for its turn to be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Statistics.h"
#include "cli/Options.h"
#include "grammar/Grammar.h"
#include "input/CorpusSplitter.h"
#include "output/SentenceNotes.h"

namespace synthor::cli {

struct SentenceOutcome {
  std::size_t number = 0;
  std::size_t firstLine = 0;
  std::uint64_t endOffset = 0;  // where the sentence ends in the input
  std::string comments;         // the comment lines before the sentence
  std::string output;           // what a run on this sentence alone prints once the grammar is read
  std::string messages;         // "synthor: sentence N, line L: ..." for each malformed line
  SentenceNotes notes;          // its malformed lines and abandonment, for its record
  std::size_t inputTokens = 0;
  std::size_t treesPrinted = 0;
  std::size_t malformedLines = 0;
  Statistics counters;
  bool parsed = false;    // not with -b
  bool complete = false;  // a complete tree covers every word: no line was malformed
  bool abandoned = false;
};

// Parses `sentence` with fresh state, exactly as a run on its text alone would.
SentenceOutcome parseCorpusSentence(const Grammar& grammar, const Options& options,
                                    const CorpusSentence& sentence);

// A sentence given up because memory ran out outside its parse: its outcome has only that as its
// message, and a record without words.
SentenceOutcome outOfMemorySentence(const CorpusSentence& sentence, const Options& options);

}  // namespace synthor::cli
