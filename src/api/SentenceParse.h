// The library's inner interface, for the command line and the tests: read a grammar once, then
// parse sentences against it. Callers outside this repository use api/synthor.h instead.
//
//   std::unique_ptr<synthor::Grammar> grammar = synthor::readGrammar(text, {}, out, errors);
//   synthor::SentenceParse sentence(*grammar, {}, out, errors);
//   sentence.read(words);
//   sentence.parse();
//   synthor::writeDorva(out, sentence.selectTrees().trees);
//
// A grammar is read-only once made and may be shared by parses on several threads; a
// SentenceParse belongs to one thread and owns everything made for its sentence, which is
// released with it. A thread that parses sentence after sentence keeps a ParseWorkspace and
// hands it to each SentenceParse in turn: the stores one parse made are emptied and lent to the
// next instead of being freed and made again.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "base/Budget.h"
#include "base/Natural.h"
#include "base/Statistics.h"
#include "base/Trace.h"
#include "engine/PackedForest.h"
#include "engine/ParseContext.h"
#include "engine/TreeSelection.h"
#include "grammar/Grammar.h"
#include "input/ReaderOptions.h"
#include "input/SentenceReader.h"
#include "output/Dorva.h"
#include "output/TreeFormat.h"
#include "output/TreeOutput.h"

namespace synthor {

class ParseGraph;
class Token;

struct GrammarOptions {
  int debugLevel = 0;                // bit 1 lists each compiled rule and synonym
  bool traceReductions = false;      // write each reduction of the grammar reader, with its line
  std::ostream* mistakes = nullptr;  // where syntax errors go instead of `out`
  // The longest listing of one rule at debug level 1 (0: no limit); a longer one ends the
  // reading with a call of listingTooLong, and readGrammar returns null.
  std::size_t mostListed = 0;
  std::function<void(int line)> listingTooLong;
};

// Reads a grammar from its text. Listings, traces and syntax errors go to `out`, the
// empty-symbol message to `errors`. Null when the grammar has an error, which has been reported.
std::unique_ptr<Grammar> readGrammar(std::string_view text, const GrammarOptions& options,
                                     std::ostream& out, std::ostream& errors);

// Half the memory the process may use (usableMemory in api/MemoryLimit.h): the smaller of
// physical memory, the control group's limit and the resource limits. 0 (no limit) when none is
// known. The other half leaves room for what the budget does not count and for other programs.
std::size_t defaultMemoryBudget();

// Which engine parses. Both print the same trees, counters and messages; only the exact one
// can trace its steps, and the fast one builds each distinct constituent once.
enum class Engine {
  automatic,  // exact when the debug level has any bit set, fast otherwise
  exact,
  fast,
  // The fast engine building every tree even where only their number is asked for, which the
  // tests hold the packed count against.
  enumerating,
};

struct ParseOptions {
  int debugLevel = 0;  // see DebugBit
  Engine engine = Engine::automatic;
  // What the parse of the sentence may use before it is abandoned.
  BudgetLimits budget{defaultMemoryBudget(), 0};
  // The run's memory, shared with other parses and buffers: the parse takes what it uses from
  // it and gives it back when it goes. Null: the budget alone bounds the parse.
  MemoryPool* pool = nullptr;
  // How the words are written: the line format or a cohort stream.
  ReaderOptions reader;
};

// Why and where the parse of a sentence was given up.
struct Abandonment {
  enum class Reason { kMemoryBudget, kTimeBudget, kOutOfMemory };
  Reason reason;
  unsigned word;   // the word the parse had reached, counted from the first; it goes right to left
  unsigned words;  // the words it was parsing
  BudgetLimits limits;
  // The memory ran out in the run's pool, which others may hold memory of: alone, the parse
  // might fit.
  bool crowded = false;
};

// What one thread's parses reuse from one sentence to the next: a parse context, lent to one
// SentenceParse at a time and emptied when it goes. It keeps a bounded amount of memory between
// sentences (its stores' first chunks), which no budget is charged for until a parse uses it
// again, as much as a new context's would be: a sentence parses, and runs out of budget, as it
// would alone.
class ParseWorkspace {
 public:
  ParseWorkspace();
  ~ParseWorkspace();
  ParseWorkspace(const ParseWorkspace&) = delete;
  ParseWorkspace& operator=(const ParseWorkspace&) = delete;

  // Gives back everything kept, as after a large parse, when the heap is about to be trimmed:
  // the next parse starts with a new context.
  void release();

 private:
  friend class SentenceParse;
  // The context, made on first use, ready for a parse with these settings.
  ParseContext& lend(const Trace& trace, std::ostream& errors, const ParseOptions& options);
  void giveBack();

  std::unique_ptr<ParseContext> context_;
  bool lent_ = false;
};

// One sentence: its words, its parse and its trees.
class SentenceParse {
 public:
  // With a workspace, the parse works in its context, which must not be lent to another parse
  // while this one lives; without, in a context of its own.
  SentenceParse(const Grammar& grammar, const ParseOptions& options, std::ostream& out,
                std::ostream& errors, ParseWorkspace* workspace = nullptr);
  ~SentenceParse();
  SentenceParse(const SentenceParse&) = delete;
  SentenceParse& operator=(const SentenceParse&) = delete;

  // Reads the word lines of `text` (which must outlive this object), listing each token at
  // debug level 1. A malformed line goes to `onError`, by default its message on the error
  // stream.
  void read(std::string_view text, SentenceReader::ErrorHandler onError = nullptr);
  // Builds every constituent the rules allow. False when the parse was abandoned: its budget ran
  // out or memory was exhausted. Everything it made is released, and the sentence has no trees.
  bool parse();
  // The same for a caller that wants only the number of complete trees: where the grammar and
  // the words allow, the fast engine counts them over packed states (engine/PackedCount.h)
  // without building each tree, and packedCount() has the number; elsewhere, or with the exact
  // engine, it is parse(). Either way false when abandoned.
  bool parseForCount();
  // The number of complete trees parseForCount() counted packed, if it did.
  const std::optional<Natural>& packedCount() const { return packedCount_; }
  // The same for a caller that prints at most `maxTrees` complete trees: where the grammar and
  // the words allow, the first trees are unpacked from packed states (engine/PackedForest.h) in
  // the order parse() would list them, and packedTrees() has them with the number of all;
  // elsewhere, and for a sentence without a complete tree (whose partial trees need every
  // state), it is parse(). Either way false when abandoned.
  bool parseForTrees(std::size_t maxTrees);
  struct PackedTrees {
    TreeSelection first;  // complete trees, at most maxTrees
    Natural total;        // all the complete trees
  };
  const std::optional<PackedTrees>& packedTrees() const { return packedTrees_; }
  // The same for a caller that asks which constituents split the trees: where the grammar and
  // the words allow, the packed states are kept with every way each was built, and
  // packedForest() has them; elsewhere it is parse(). Either way false when abandoned.
  bool parseForForest();
  // Whether parseForCount() and parseForForest() work over packed states for these words.
  bool countsPacked() const;
  const PackedForest* packedForest() const { return packedForest_.get(); }
  // Set once parse() has been abandoned.
  const std::optional<Abandonment>& abandonment() const { return abandonment_; }
  // The trees to print: every complete tree, or the two partial trees (made on each call).
  // Selecting them is charged to the parse's budget and reads its clock; when either runs out,
  // the sentence is abandoned as if its parse had (abandonment() is set) and has no trees.
  TreeSelection selectTrees();
  // Runs work charged to the parse's budget after the parse, such as writing its trees (see
  // TreeOutput::budget), on the parse's clock. False, with abandonment() set, when the work
  // threw BudgetExceeded.
  bool withinBudget(const std::function<void()>& work);

  std::size_t inputTokens() const { return inputTokens_; }
  // The tokens read, one per word line, in input order.
  const std::vector<Token*>& words() const { return words_; }
  std::size_t malformedLines() const { return malformedLines_; }
  Statistics statistics() const { return context_.counters(); }
  // How many constituents each rule built that the parse kept (ParseContext::keptByRule).
  const std::vector<std::uint32_t>& keptByRule() const { return context_.keptByRule; }
  ParseContext& context() { return context_; }

 private:
  const Grammar& grammar_;
  ParseWorkspace* workspace_;
  std::unique_ptr<ParseContext> ownContext_;  // without a workspace
  ParseContext& context_;
  Token* last_ = nullptr;
  std::vector<Token*> words_;
  std::size_t inputTokens_ = 0;
  std::size_t malformedLines_ = 0;
  template <class Reader>
  void readWith(Reader& reader);

  ReaderOptions readerOptions_;
  template <class Work>
  bool abandonable(Work work);
  void abandon(const BudgetExceeded& exceeded);

  bool packs_ = false;  // parseForCount() may count over packed states
  std::unique_ptr<ParseGraph> graph_;
  std::optional<Natural> packedCount_;
  std::optional<PackedTrees> packedTrees_;
  std::unique_ptr<PackedForest> packedForest_;
  std::optional<Abandonment> abandonment_;
};

}  // namespace synthor
