/*
 * Runs the engine on one sentence and turns what it finds into the records behind the public
 * handles. runParse fills a Parse::Impl: the words are read, the parse runs, trees are selected
 * and copied into a table, and the handles read that table after the SentenceParse is gone.
 * Counting and discriminants first try a packed forest, which spares building the trees, and fall
 * back on selected trees where it gives no answer. A budget or memory that runs out is recorded as
 * an Abandonment, whose reason is corrected afterwards if the caller had cancelled.
 */
#include <algorithm>
#include <new>
#include <sstream>

#include "api/PackedDiscriminants.h"
#include "api/ParseResult.h"
#include "base/Trace.h"

namespace synthor::api {

namespace {

// The automatic policy leaves the switch for the return below it, which also gives a result for a
// value outside the enumeration. Without a default case, a compiler can warn when a new policy is
// not handled.
synthor::Engine engineFor(Policy policy) {
  switch (policy) {
    case Policy::exact:
      return synthor::Engine::exact;
    case Policy::fast:
      return synthor::Engine::fast;
    case Policy::automatic:
      break;
  }
  return synthor::Engine::automatic;
}

// Reads the reason, the words and the limit that belongs to the reason, so these must be set
// first. A sentence cancelled at word 3 of 12 gives "abandoned at word 3 of 12: it was cancelled".
std::string describe(const api::Abandonment& abandonment) {
  std::ostringstream text;
  text << "abandoned at word " << abandonment.word << " of " << abandonment.words << ": ";
  switch (abandonment.reason) {
    case api::Abandonment::Reason::memoryBudget:
      text << "the memory budget of " << abandonment.maxMemory << " bytes ran out";
      break;
    case api::Abandonment::Reason::timeBudget:
      text << "the time budget of " << abandonment.maxSeconds << " s ran out";
      break;
    case api::Abandonment::Reason::outOfMemory:
      text << "the machine ran out of memory";
      break;
    case api::Abandonment::Reason::cancelled:
      text << "it was cancelled";
      break;
  }
  return text.str();
}

// A reason other than the two budgets becomes outOfMemory. Cancelling cannot be told from a lack
// of time here, so callers pass the result to markCancelled.
api::Abandonment abandonmentOf(const synthor::Abandonment& given) {
  api::Abandonment abandonment;
  using Given = synthor::Abandonment::Reason;
  using Reason = api::Abandonment::Reason;
  abandonment.reason = given.reason == Given::kMemoryBudget ? Reason::memoryBudget
                       : given.reason == Given::kTimeBudget ? Reason::timeBudget
                                                            : Reason::outOfMemory;
  abandonment.word = given.word;
  abandonment.words = given.words;
  abandonment.maxMemory = given.limits.maxBytes;
  abandonment.maxSeconds = given.limits.maxSeconds;
  // Comes last, because the text is made from the fields set above.
  abandonment.message = describe(abandonment);
  return abandonment;
}

// Input other than cohort is read as lines, and a form tag that is neither first nor last leaves
// the choice to the reader.
ReaderOptions readerOptionsFor(const ParseOptions& options) {
  ReaderOptions reader;
  reader.format = options.input == Input::cohort ? InputFormat::kCohort : InputFormat::kLine;
  reader.formTag = options.formTag == FormTag::first  ? synthor::FormTag::kFirst
                   : options.formTag == FormTag::last ? synthor::FormTag::kLast
                                                      : synthor::FormTag::kReaderDefault;
  reader.punctuationTags = options.punctuationTags;
  return reader;
}

// The trees' table, built within the parse's budget: false when it ran out there.
bool tabulate(Parse::Impl& impl, Tree::Result& result, SentenceParse& sentence,
              const TreeSelection& selection) {
  try {
    // Handing over the context charges the table to the same budget as the parse, so a sentence
    // that parsed can still be abandoned here.
    buildTreeTable(result.table, sentence.words(), selection, &sentence.context());
    return true;
  } catch (const BudgetExceeded& exceeded) {
    api::Abandonment abandonment;
    abandonment.reason = exceeded.kind == BudgetExceeded::Kind::kTime
                             ? api::Abandonment::Reason::timeBudget
                             : api::Abandonment::Reason::memoryBudget;
    // The parse itself had reached the first word.
    abandonment.words = static_cast<unsigned>(sentence.inputTokens());
    // A sentence of 5 tokens is reported as stopped at word 1 of 5, an empty one at word 0 of 0.
    abandonment.word = abandonment.words > 0 ? 1 : 0;
    abandonment.maxMemory = sentence.context().budget.limits.maxBytes;
    abandonment.maxSeconds = sentence.context().budget.limits.maxSeconds;
    abandonment.message = describe(abandonment);
    impl.abandonment = abandonment;
    // The table may be half filled when the budget runs out, so it is emptied before the words are
    // written into it again. That second build gets no context, as the budget is already spent.
    result.table = TreeTable();
    // The words alone, which the records of an abandoned sentence name.
    buildTreeTable(result.table, sentence.words(), TreeSelection(), nullptr);
    return false;
  }
}

synthor::ParseOptions innerOptions(const ParseOptions& options) {
  synthor::ParseOptions inner;
  inner.debugLevel = options.debugLevel;
  inner.engine = engineFor(options.policy);
  // A caller who sets no memory limit gets the default one. The cancel flag travels with the
  // limits, which is how the engine comes to see it while it works.
  inner.budget = {options.maxMemory.value_or(defaultMemoryBudget()), options.maxSeconds,
                  options.cancel};
  inner.reader = readerOptionsFor(options);
  return inner;
}

// A parse stopped by its caller ends as if its time had run out: it was cancelled instead.
void markCancelled(std::optional<Abandonment>& abandonment, const ParseOptions& options) {
  // Only a lack of time is reinterpreted: a sentence that ran out of memory keeps that reason even
  // if the flag is set. The message is rebuilt because it spells out the reason.
  if (abandonment && abandonment->reason == Abandonment::Reason::timeBudget && options.cancel &&
      options.cancel->load()) {
    abandonment->reason = Abandonment::Reason::cancelled;
    abandonment->message = describe(*abandonment);
  }
}

// A sentence stopped by its caller after its parse (which goes back to the first word), while
// its trees were looked at.
Abandonment cancelledAbandonment(std::size_t words) {
  Abandonment abandonment;
  abandonment.reason = Abandonment::Reason::cancelled;
  abandonment.word = 1;
  abandonment.words = static_cast<unsigned>(words);
  abandonment.message = describe(abandonment);
  return abandonment;
}

// Reads the sentence's words, listing them at debug level 1; malformed lines go to `malformed`.
void readWords(SentenceParse& sentence, const std::string& text, const ParseOptions& options,
               std::ostream& trace, std::vector<MalformedLine>& malformed) {
  if (Trace(options.debugLevel, trace).on(kDebugRun)) trace << "\nInput Tokens:\n";
  // The reader reports the message first and then the line, while a MalformedLine takes the line
  // first.
  sentence.read(text, [&malformed](const char* message, std::size_t line) {
    malformed.push_back({line, message});
  });
}

// Fills `impl` from a SentenceParse that lives only as long as this call, so whatever the handles
// need later must be copied out before it returns. The steps depend on one another: words, parse,
// selection, table, and then the corrections for a sentence that was given up.
void parseSentence(Parse::Impl& impl, const std::string& text, const ParseOptions& options,
                   ParseWorkspace* workspace, std::size_t* parseBytes) {
  // A stream without a buffer drops whatever is written to it, so the code below can trace without
  // asking whether the caller wants it.
  std::ostream nowhere(nullptr);
  std::ostream& trace = options.trace ? *options.trace : nowhere;
  std::ostringstream errors;
  Tree::Result& result = impl.result;
  SentenceParse sentence(*impl.grammar->grammar, innerOptions(options), trace, errors, workspace);
  readWords(sentence, text, options, trace, impl.malformed);
  impl.inputTokens = sentence.inputTokens();
  TreeSelection selection;
  if (options.parse) {
    // Trees are selected only after a parse that succeeded, but the abandonment is looked at after
    // both steps, as selecting may run out too. A parse that fails without an abandonment still
    // counts as run to its end, with an empty selection.
    if (sentence.parse()) selection = sentence.selectTrees();
    if (sentence.abandonment()) {
      impl.abandonment = abandonmentOf(*sentence.abandonment());
    } else {
      impl.parsed = true;
    }
  }
  impl.counters = sentence.statistics();
  impl.outputTrees = selection.trees.size();
  // Zeros for all the rules come first, so the list has one entry per rule even when the sentence
  // is abandoned. fromBytes refuses a list of any other length.
  impl.ruleCounts.assign(impl.grammar->rules.size(), 0);
  if (impl.parsed) {
    const std::vector<std::uint32_t>& kept = sentence.keptByRule();
    // Copies into the space just made, so there must be no more kept counts than rules.
    std::copy(kept.begin(), kept.end(), impl.ruleCounts.begin());
  }
  // Also called with an empty selection, so that the words get into the table. When it fails, the
  // parse's success is taken back below, or the handle would report trees and counts that the
  // table does not hold.
  if (!tabulate(impl, result, sentence, selection)) {
    impl.parsed = false;
    impl.outputTrees = 0;
    impl.ruleCounts.assign(impl.grammar->rules.size(), 0);
  }
  // Both the parse and the table may have set the abandonment, so this comes after the two.
  markCancelled(impl.abandonment, options);
  impl.messages = errors.str();
  // Read while the sentence and its budget still exist. If memory runs out earlier, the caller's
  // number is left as it was.
  if (parseBytes) *parseBytes = sentence.context().budget.share().held();
}

}  // namespace

std::size_t defaultMaxMemory() { return defaultMemoryBudget(); }

// The sentence's number, first line and comments are stored before the work starts, so a sentence
// that is given up can still be identified. Only std::bad_alloc is caught here; any other
// exception goes on to the caller.
std::shared_ptr<const Parse::Impl> runParse(const std::shared_ptr<const Grammar::Impl>& grammar,
                                            CorpusSentence sentence, const ParseOptions& options,
                                            ParseWorkspace* workspace, std::size_t* parseBytes) {
  auto impl = std::make_shared<Parse::Impl>();
  impl->grammar = grammar;
  // A plain pointer back to the owner: the result lies inside the Impl, so a shared pointer here
  // would keep the two alive for ever.
  impl->result.parse = impl.get();
  impl->number = sentence.number;
  impl->firstLine = sentence.line;
  impl->comments = std::move(sentence.comments);
  try {
    parseSentence(*impl, sentence.text, options, workspace, parseBytes);
  } catch (const std::bad_alloc&) {
    // Reading the words or writing the table ran out: the sentence is given up whole.
    impl->parsed = false;
    impl->result.table = TreeTable();
    api::Abandonment abandonment;
    abandonment.reason = api::Abandonment::Reason::outOfMemory;
    // Written out rather than made by describe, because no word was recorded at which the sentence
    // stopped.
    abandonment.message = "abandoned: the machine ran out of memory";
    impl->abandonment = abandonment;
    impl->ruleCounts.assign(grammar->rules.size(), 0);
  }
  return impl;
}

// Copies the text into a corpus sentence with nothing else set, so that a lone sentence takes the
// same path as one from a corpus.
Parse Grammar::parse(std::string_view sentence, const ParseOptions& options) const {
  CorpusSentence alone;
  alone.text = std::string(sentence);
  return Parse(runParse(impl_, std::move(alone), options));
}

Parse Grammar::parse(std::string_view sentence) const { return parse(sentence, ParseOptions{}); }

// Takes the number from the packed forest when there is one, and otherwise selects the trees and
// counts them. The number is kept as decimal text, since a Natural from the forest need not fit a
// machine word.
TreeCount Grammar::count(std::string_view text, const ParseOptions& options) const {
  TreeCount counted;
  std::ostream nowhere(nullptr);
  std::ostream& trace = options.trace ? *options.trace : nowhere;
  std::ostringstream errors;
  try {
    const std::string words(text);
    SentenceParse sentence(*impl_->grammar, innerOptions(options), trace, errors);
    readWords(sentence, words, options, trace, counted.malformedLines);
    if (!options.parse) return counted;
    if (!sentence.parseForCount()) {
      // Relies on a failed parse having left an abandonment: it is dereferenced without a test.
      counted.abandonment = abandonmentOf(*sentence.abandonment());
    } else if (const std::optional<Natural>& packed = sentence.packedCount()) {
      counted.decimal = packed->decimal();
    } else {
      const TreeSelection selection = sentence.selectTrees();
      // A selection that is not complete would give too small a number, so the decimal is left as
      // it was.
      if (selection.complete) counted.decimal = std::to_string(selection.trees.size());
    }
  } catch (const std::bad_alloc&) {
    // A fresh record replaces any that was set before the memory ran out.
    counted.abandonment = api::Abandonment();
    counted.abandonment->reason = api::Abandonment::Reason::outOfMemory;
    counted.abandonment->message = "abandoned: the machine ran out of memory";
  }
  markCancelled(counted.abandonment, options);
  // Follows from the number alone, so it must come after each branch that may have set it.
  counted.complete = counted.decimal != "0";
  counted.messages = errors.str();
  return counted;
}

TreeCount Grammar::count(std::string_view sentence) const {
  return count(sentence, ParseOptions{});
}

// Drops the abandonment, so the caller cannot tell a sentence without discriminants from one that
// was given up.
std::vector<Discriminant> Grammar::discriminants(std::string_view text,
                                                 const std::vector<Decision>& decisions,
                                                 const ParseOptions& options) const {
  std::optional<Abandonment> abandonment;
  return discriminants(text, decisions, options, abandonment);
}

// Tries the packed forest first and returns from inside the block when that settles the matter.
// Falling out of the block means that the trees have to be built and compared instead.
std::vector<Discriminant> Grammar::discriminants(std::string_view text,
                                                 const std::vector<Decision>& decisions,
                                                 const ParseOptions& options,
                                                 std::optional<Abandonment>& abandonment) const {
  // The caller's variable may still hold the outcome of an earlier sentence.
  abandonment.reset();
  try {
    std::ostream nowhere(nullptr);
    std::ostringstream errors;
    std::vector<MalformedLine> malformed;
    const std::string words(text);
    SentenceParse sentence(*impl_->grammar, innerOptions(options), nowhere, errors);
    readWords(sentence, words, options, nowhere, malformed);
    if (!options.parse) return {};
    // Elsewhere the parse below builds the trees; the words are read twice, not parsed twice.
    if (sentence.countsPacked()) {
      if (!sentence.parseForForest()) {
        abandonment = abandonmentOf(*sentence.abandonment());
        markCancelled(abandonment, options);
        return {};
      }
      const PackedForest* forest = sentence.packedForest();
      std::optional<std::vector<Discriminant>> found;
      // The counts are the parse's work too: its time budget bounds them.
      const bool counted = sentence.withinBudget([&] {
        found = packedDiscriminants(*forest, sentence.words(), decisions, options.cancel,
                                    sentence.context());
      });
      if (!counted) {
        abandonment = abandonmentOf(*sentence.abandonment());
        markCancelled(abandonment, options);
        return {};
      }
      // Has to come before `found` is used: a cancelled count stops between brackets and may
      // return a list that is only partly filled.
      if (options.cancel && options.cancel->load()) {
        abandonment = cancelledAbandonment(sentence.words().size());
        return {};
      }
      // An empty optional means the forest could not answer, and control goes on to the parse
      // below. An empty list is an answer and is returned.
      if (found) return std::move(*found);
    }
  } catch (const std::bad_alloc&) {
    // The parse below gives the sentence up as any parse that runs out of memory.
  }
  // Starts over from the text with a new SentenceParse, so the limits in `options` apply afresh to
  // this second attempt.
  const Parse parsed = parse(text, options);
  abandonment = parsed.abandonment();
  // The qualifier is needed: inside a member function the plain name finds Grammar's own overloads
  // and hides the free function.
  return api::discriminants(parsed, decisions);
}

std::vector<Discriminant> Grammar::discriminants(std::string_view sentence,
                                                 const std::vector<Decision>& decisions) const {
  return discriminants(sentence, decisions, ParseOptions{});
}

// The Impl is held as const and shared, so handles and trees can read it without copying the
// table.
Parse::Parse(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

bool Parse::complete() const { return impl_->result.table.complete; }

// Gives 0 for an incomplete table even if it has roots, while trees() returns a tree for each root
// either way.
std::size_t Parse::count() const {
  const TreeTable& table = impl_->result.table;
  return table.complete ? table.roots.size() : 0;
}

std::vector<Tree> Parse::trees() const {
  // The trees share the parse's result, and keep the parse alive with it.
  std::shared_ptr<const Tree::Result> result(impl_, &impl_->result);
  std::vector<Tree> trees;
  trees.reserve(result->table.roots.size());
  for (std::size_t root : result->table.roots) trees.push_back(Tree(result, root));
  return trees;
}

std::size_t Parse::inputTokens() const { return impl_->inputTokens; }

// Like the other accessors that return a reference, this points into the shared Impl and stays
// valid only while some Parse or Tree holds it.
const std::vector<MalformedLine>& Parse::malformedLines() const { return impl_->malformed; }

const std::optional<api::Abandonment>& Parse::abandonment() const { return impl_->abandonment; }

const std::string& Parse::messages() const { return impl_->messages; }

// Puts two sizes of the grammar beside the numbers of this one sentence. The number of output
// trees is the one stored with the parse, which is set back to 0 when the table could not be built
// within the budget.
std::vector<Counter> Parse::statistics() const {
  const Statistics& c = impl_->counters;
  const synthor::Grammar& grammar = *impl_->grammar->grammar;
  return {
      {"rules", grammar.rules().size()},    {"synonyms", grammar.synonyms().size()},
      {"input_tokens", inputTokens()},      {"output_trees", impl_->outputTrees},
      {"tokens_created", c.tokensCreated},  {"append_matches", c.appendMatchesInvoked},
      {"rule_matches", c.ruleMatchInvoked}, {"regex_matches", c.regexMatchInvoked},
  };
}

std::vector<std::size_t> Parse::ruleCounts() const { return impl_->ruleCounts; }

std::size_t Parse::sentenceNumber() const { return impl_->number; }

std::size_t Parse::firstLine() const { return impl_->firstLine; }

const std::string& Parse::comments() const { return impl_->comments; }

}  // namespace synthor::api
