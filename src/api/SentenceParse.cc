/*
 * Runs one sentence from text to trees against a grammar that readGrammar has made. read() chains
 * the tokens and keeps the last one, from which the parse calls start; they leave a graph, a
 * packed count, packed trees or a packed forest, depending on what was asked and what the grammar
 * and words allow. All of them work in one ParseContext, either the sentence's own or one lent by
 * a ParseWorkspace. Running out of budget or memory during a parse is caught here and recorded as
 * an abandonment.
 */
#include "api/SentenceParse.h"

#include <algorithm>
#include <new>
#include <sstream>
#include <stdexcept>

#include "engine/FailedAttempt.h"
#include "engine/PackedCount.h"
#include "engine/PackedForest.h"
#include "engine/ParseLoop.h"
#include "grammar/GrammarReader.h"
#include "input/CohortReader.h"
#include "tokens/Rendering.h"
#include "tokens/Token.h"

namespace synthor {

std::unique_ptr<Grammar> readGrammar(std::string_view text, const GrammarOptions& options,
                                     std::ostream& out, std::ostream& errors) {
  auto grammar = std::make_unique<Grammar>();
  GrammarReader::Options readerOptions;
  readerOptions.listDefinitions = Trace(options.debugLevel, out).on(kDebugRun);
  readerOptions.traceReductions = options.traceReductions;
  readerOptions.mostListed = options.mostListed;
  readerOptions.listingTooLong = options.listingTooLong;
  readerOptions.mistakes = options.mistakes;
  GrammarReader reader(*grammar, readerOptions, out, errors);
  if (!reader.read(text)) return nullptr;
  // Done before the grammar is handed out, because parses on several threads may then share it
  // read-only.
  recordFirstSymbols(*grammar);
  return grammar;
}

ParseWorkspace::ParseWorkspace() = default;
ParseWorkspace::~ParseWorkspace() = default;

ParseContext& ParseWorkspace::lend(const Trace& trace, std::ostream& errors,
                                   const ParseOptions& options) {
  if (lent_) throw std::logic_error("a parse workspace is lent to one parse at a time");
  if (context_) {
    context_->restart(trace, errors, options.budget, options.pool);
  } else {
    context_ = std::make_unique<ParseContext>(trace, errors, options.budget, options.pool);
  }
  // Set last, so that a throw while the context is made or restarted does not leave the workspace
  // marked as lent.
  lent_ = true;
  return *context_;
}

// The sentence's memory goes now, not when the next sentence comes.
void ParseWorkspace::giveBack() {
  context_->clear();
  lent_ = false;
}

void ParseWorkspace::release() {
  // Freeing a lent context would leave its SentenceParse holding a dangling reference.
  if (lent_) throw std::logic_error("a parse workspace is released while lent");
  context_.reset();
}

// The initialisers rely on the order of the members: ownContext_ is declared before context_,
// which may refer to what it holds.
SentenceParse::SentenceParse(const Grammar& grammar, const ParseOptions& options, std::ostream& out,
                             std::ostream& errors, ParseWorkspace* workspace)
    : grammar_(grammar),
      workspace_(workspace),
      ownContext_(workspace ? nullptr
                            : std::make_unique<ParseContext>(Trace(options.debugLevel, out), errors,
                                                             options.budget, options.pool)),
      context_(workspace ? workspace->lend(Trace(options.debugLevel, out), errors, options)
                         : *ownContext_),
      readerOptions_(options.reader) {
  context_.fast = options.engine == Engine::fast || options.engine == Engine::enumerating ||
                  (options.engine == Engine::automatic && options.debugLevel == 0);
  // Narrower than fast: Engine::fast at debug level 1 runs the fast engine but does not pack.
  packs_ = context_.fast && options.engine != Engine::enumerating && options.debugLevel == 0;
}

// The graph holds states that point at tokens: it goes before the arena does.
SentenceParse::~SentenceParse() {
  graph_.reset();
  if (workspace_) workspace_->giveBack();
}

void SentenceParse::read(std::string_view text, SentenceReader::ErrorHandler onError) {
  if (!onError) {
    onError = [this](const char* message, std::size_t) {
      // Flushed first, so that the message comes after the listing of the tokens read before it
      // when both streams share a terminal.
      context_.out().flush();
      *context_.errors << message << "\n";
    };
  }
  // A word a line at most, so that the words take their room once.
  words_.reserve(words_.size() +
                 static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  if (readerOptions_.format == InputFormat::kCohort) {
    CohortReader reader(text, grammar_, context_.arena, std::move(onError), readerOptions_);
    readWith(reader);
  } else {
    SentenceReader reader(text, grammar_, context_.arena, std::move(onError),
                          readerOptions_.formTag);
    readWith(reader);
  }
}

// Each token is read with the one before it, and last_ outlives the call, so a second read()
// continues the same chain. A null token ends the input.
template <class Reader>
void SentenceParse::readWith(Reader& reader) {
  while (Token* token = reader.next(last_)) {
    ++inputTokens_;
    if (context_.debugging(kDebugRun))
      context_.out() << renderingOf(*token, context_.arena.renderings()) << "\n";
    last_ = token;
    words_.push_back(token);
  }
  malformedLines_ += reader.errors();
}

// A parse that runs out of budget or memory unwinds to here, freeing what it made on the way.
template <class Work>
bool SentenceParse::abandonable(Work work) {
  // Restarts the clock, so a parse that falls back to another one is timed afresh.
  context_.budget.start();
  try {
    work();
    return true;
  } catch (const BudgetExceeded& exceeded) {
    abandon(exceeded);
  } catch (const std::bad_alloc&) {
    abandonment_ = Abandonment{Abandonment::Reason::kOutOfMemory, context_.wordReached,
                               context_.words, context_.budget.limits, false};
  }
  return false;
}

bool SentenceParse::parse() {
  // When the work throws, the assignment never happens: graph_ stays null and selectTrees() gives
  // no trees.
  return abandonable([this] { graph_ = parseChain(last_, grammar_, context_); });
}

bool SentenceParse::parseForCount() {
  // After the fallback packedCount() stays empty, which tells the caller to count from the trees.
  if (!countsPacked()) return parse();
  return abandonable([this] { packedCount_ = countTreesPacked(last_, grammar_, context_); });
}

bool SentenceParse::parseForTrees(std::size_t maxTrees) {
  if (!packs_ || !grammarCountsPacked(grammar_) || !grammarUnpacksInOrder(grammar_) ||
      !sentenceCountsPacked(last_)) {
    return parse();
  }
  // Held back until it is known whether the parse is done or runs again, warning again.
  std::ostringstream warnings;
  bool parsed;
  {
    // Puts the error stream back on any exit from the block, exceptions included. It must be back
    // before parse() or the write of the held warnings, which would otherwise go into the buffer
    // itself.
    struct Restore {
      ~Restore() { context.errors = errors; }
      ParseContext& context;
      std::ostream* errors;
    } restore{context_, context_.errors};
    context_.errors = &warnings;
    parsed = abandonable([&] {
      PackedForest forest(context_);
      if (countTreesPacked(last_, grammar_, context_, &forest).isZero()) return;
      // The forest goes when this work ends, so its trees are made in the context's arena, which
      // stays. With a maximum of 3 and 10 complete trees, at most 3 are made and the total is 10.
      PackedForest::Trees trees = forest.firstTrees(maxTrees, context_.arena);
      packedTrees_ =
          PackedTrees{TreeSelection{std::move(trees.trees), true}, std::move(trees.total)};
    });
  }
  // Done but without trees means the count was zero: the held warnings are dropped, since the full
  // parse gives them again. An abandoned attempt is not retried, and its warnings are written.
  if (parsed && !packedTrees_) return parse();
  *context_.errors << warnings.str();
  return parsed;
}

bool SentenceParse::countsPacked() const {
  return packs_ && grammarCountsPacked(grammar_) && sentenceCountsPacked(last_);
}

bool SentenceParse::parseForForest() {
  if (!countsPacked()) return parse();
  return abandonable([this] {
    auto forest = std::make_unique<PackedForest>(context_);
    packedCount_ = countTreesPacked(last_, grammar_, context_, forest.get());
    // Stored only once the count is finished, so an abandoned parse leaves packedForest() null.
    packedForest_ = std::move(forest);
  });
}

TreeSelection SentenceParse::selectTrees() {
  TreeSelection selection;
  // There is no graph before a parse, after an abandoned one or after a packed one.
  if (!graph_) return selection;
  withinBudget([this, &selection] { selection = synthor::selectTrees(*graph_, context_); });
  return selection;
}

// Unlike abandonable(), this does not restart the clock, so the work shares what the parse left
// over, and std::bad_alloc passes through to the caller.
bool SentenceParse::withinBudget(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const BudgetExceeded& exceeded) {
    abandon(exceeded);
    return false;
  }
}

void SentenceParse::abandon(const BudgetExceeded& exceeded) {
  const auto reason = exceeded.kind == BudgetExceeded::Kind::kMemory
                          ? Abandonment::Reason::kMemoryBudget
                          : Abandonment::Reason::kTimeBudget;
  abandonment_ = Abandonment{reason, context_.wordReached, context_.words, context_.budget.limits,
                             exceeded.crowded};
}

}  // namespace synthor
