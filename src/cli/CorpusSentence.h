// One sentence of a corpus, parsed on its own into text that waits for its turn to be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "base/MemoryPool.h"
#include "base/Statistics.h"
#include "cli/Options.h"
#include "grammar/Grammar.h"
#include "input/CorpusSplitter.h"
#include "output/SentenceNotes.h"
#include "treebank/Evaluation.h"

namespace synthor {
class ParseWorkspace;
}

namespace synthor::cli {

// Whether a sentence must be parsed again, alone, when its turn to be written comes.
enum class Retry {
  kNone,
  kAlone,  // its parse ran out of the run's memory while other sentences held some
  kAtTurn  // its output grew past what may wait to be written: it is written as it is made
};

struct SentenceOutcome {
  std::size_t number = 0;
  std::size_t firstLine = 0;
  std::size_t lastLine = 0;
  std::uint64_t endOffset = 0;  // where the sentence ends in the input
  std::string comments;         // the comment lines before the sentence
  std::string file;             // its own output file, with --output-dir
  std::string output;           // what a run on this sentence alone prints once the grammar is read
  std::string messages;         // "synthor: sentence N, line L: ..." for each malformed line
  SentenceNotes notes;          // its malformed lines and abandonment, for its record
  std::size_t inputTokens = 0;
  std::size_t treesPrinted = 0;
  Natural treesLeftOut;      // complete trees beyond --max-trees
  std::uint64_t digest = 0;  // of the sentence's comments and text, for the resume ledger
  std::size_t malformedLines = 0;
  Statistics counters;
  bool parsed = false;    // not with -b
  bool complete = false;  // a complete tree covers every word: no line was malformed
  bool abandoned = false;
  PoolShare held;             // the memory `output` holds while it waits
  std::size_t textBytes = 0;  // what the sentence's text held of the run's memory
  bool written = false;       // the header and the output went out as they were made
  Retry retry = Retry::kNone;
  CorpusSentence source;  // the sentence itself, when it must be parsed again
  std::optional<SentenceEvaluation> evaluation;  // with --gold: its scores, in place of its trees
};

// The memory that a corpus sentence's parse and output are held within.
struct SentenceMemory {
  MemoryPool* parses = nullptr;   // the run's pool, which parses draw from
  MemoryPool* waiting = nullptr;  // the run's room for output that waits to be written
  std::size_t mostHeld = 0;       // the most output one sentence holds in memory
  // The sentence's turn to be written has come and no other is being parsed: its output goes
  // straight out past `mostHeld`, through the stream this returns once it has written the
  // header, the messages so far and the output held.
  std::function<std::ostream*(SentenceOutcome&, const std::string& held)> writeDirectly;
  // No other sentence is being parsed: memory that runs out is not another's doing.
  bool due = false;
};

// Parses `sentence` exactly as a run on its text alone would, within `memory`, in the
// thread's `workspace` (null: in state of its own). Without writeDirectly, a parse that runs
// short of the run's memory, or an output past mostHeld, leaves the outcome with a Retry.
SentenceOutcome parseCorpusSentence(const Grammar& grammar, const Options& options,
                                    const CorpusSentence& sentence, const SentenceMemory& memory,
                                    ParseWorkspace* workspace = nullptr);

// A sentence given up because memory ran out outside its parse: its outcome has only that as its
// message, and a record without words.
SentenceOutcome outOfMemorySentence(const CorpusSentence& sentence, const Options& options);

// A sentence to be parsed again alone at its turn, made without taking memory (it holds none of
// the sentence's strings: the pipeline gives it the sentence itself).
SentenceOutcome retryAloneNow(const CorpusSentence& sentence) noexcept;

}  // namespace synthor::cli
