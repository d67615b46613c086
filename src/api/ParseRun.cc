/*
 * Takes one sentence through reading, parsing and tree selection, and keeps the outcome in a
 * Parse::Impl that Parse and Tree handles share. runParse() moves the sentence in, parseSentence()
 * fills in the result, and the flat view comes last because it is built from the selection.
 * Running out of budget or memory is recorded as an abandonment instead of being thrown. The
 * accessors only read the finished result.
 */
#include <algorithm>
#include <new>
#include <sstream>

#include "api/ParseResult.h"
#include "base/Trace.h"

namespace synthor::api {

namespace {

synthor::Engine engineFor(Policy policy) {
  switch (policy) {
    case Policy::exact:
      return synthor::Engine::exact;
    case Policy::fast:
      return synthor::Engine::fast;
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case Policy::automatic:
      break;
  }
  return synthor::Engine::automatic;
}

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
  }
  return text.str();
}

api::Abandonment abandonmentOf(const synthor::Abandonment& given) {
  api::Abandonment abandonment;
  using Given = synthor::Abandonment::Reason;
  using Reason = api::Abandonment::Reason;
  // Whatever is neither of the two budgets counts as the machine running out of memory.
  abandonment.reason = given.reason == Given::kMemoryBudget ? Reason::memoryBudget
                       : given.reason == Given::kTimeBudget ? Reason::timeBudget
                                                            : Reason::outOfMemory;
  abandonment.word = given.word;
  abandonment.words = given.words;
  abandonment.maxMemory = given.limits.maxBytes;
  abandonment.maxSeconds = given.limits.maxSeconds;
  // Must come after the other fields are set, as the message is made from them: word 3 of 9 with a
  // budget of 1000 bytes gives "abandoned at word 3 of 9: the memory budget of 1000 bytes ran
  // out".
  abandonment.message = describe(abandonment);
  return abandonment;
}

ReaderOptions readerOptionsFor(const ParseOptions& options) {
  ReaderOptions reader;
  reader.format = options.input == Input::cohort ? InputFormat::kCohort : InputFormat::kLine;
  reader.formTag = options.formTag == FormTag::first  ? synthor::FormTag::kFirst
                   : options.formTag == FormTag::last ? synthor::FormTag::kLast
                                                      : synthor::FormTag::kReaderDefault;
  reader.punctuationTags = options.punctuationTags;
  return reader;
}

void parseSentence(Parse::Impl& impl, const ParseOptions& options) {
  // A stream without a buffer discards what is written, so the code below needs no test for a
  // missing trace.
  std::ostream nowhere(nullptr);
  std::ostream& trace = options.trace ? *options.trace : nowhere;
  std::ostringstream errors;
  synthor::ParseOptions inner;
  inner.debugLevel = options.debugLevel;
  inner.engine = engineFor(options.policy);
  // Without a limit of the caller's own, the memory budget is half of what the process may use.
  inner.budget = {options.maxMemory.value_or(defaultMemoryBudget()), options.maxSeconds};
  inner.reader = readerOptionsFor(options);
  // Kept in the result and not in a local variable: the words and the selected trees point into
  // its arena, and the writers need them later.
  impl.sentence = std::make_unique<SentenceParse>(*impl.grammar->grammar, inner, trace, errors);
  // The heading has to precede read(), which lists the tokens one by one as it makes them.
  if (Trace(options.debugLevel, trace).on(kDebugRun)) trace << "\nInput Tokens:\n";
  // This handler replaces the default one, so malformed lines are collected as data and do not
  // show up in messages().
  impl.sentence->read(impl.text, [&impl](const char* message, std::size_t line) {
    impl.malformed.push_back({line, message});
  });
  // With parsing turned off the words are still read, but there is no selection, no abandonment,
  // and `parsed` stays false.
  if (options.parse) {
    if (impl.sentence->parse()) {
      impl.selection = impl.sentence->selectTrees();
      impl.parsed = true;
    } else {
      // parse() sets its abandonment whenever it returns false, so there is one to dereference
      // here.
      impl.abandonment = abandonmentOf(*impl.sentence->abandonment());
    }
  }
  impl.counters = impl.sentence->statistics();
  // One count for each rule, starting at 0. The copy below may fill fewer entries but must not
  // bring more than there are rules.
  impl.ruleCounts.assign(impl.grammar->rules.size(), 0);
  if (impl.parsed) {
    const std::vector<std::uint32_t>& kept = impl.sentence->keptByRule();
    std::copy(kept.begin(), kept.end(), impl.ruleCounts.begin());
  }
  impl.messages = errors.str();
  buildTreeView(impl);
}

}  // namespace

std::size_t defaultMaxMemory() { return defaultMemoryBudget(); }

std::shared_ptr<const Parse::Impl> runParse(const std::shared_ptr<const Grammar::Impl>& grammar,
                                            CorpusSentence sentence, const ParseOptions& options) {
  auto impl = std::make_shared<Parse::Impl>();
  impl->grammar = grammar;
  impl->text = std::move(sentence.text);
  impl->number = sentence.number;
  impl->firstLine = sentence.line;
  impl->comments = std::move(sentence.comments);
  try {
    parseSentence(*impl, options);
  } catch (const std::bad_alloc&) {
    // Reading the words or writing the view ran out: the sentence is given up whole.
    impl->selection = {};
    impl->parsed = false;
    // Memory may have run out while the view was being built, so a partly filled one is dropped
    // too.
    impl->view = {};
    api::Abandonment abandonment;
    abandonment.reason = api::Abandonment::Reason::outOfMemory;
    // No word is named, unlike in describe(): the failure came outside the parse loop, so no place
    // in the sentence is known.
    abandonment.message = "abandoned: the machine ran out of memory";
    impl->abandonment = abandonment;
    impl->ruleCounts.assign(grammar->rules.size(), 0);
  }
  return impl;
}

Parse Grammar::parse(std::string_view sentence, const ParseOptions& options) const {
  CorpusSentence alone;
  // The text is copied, so the caller's view need not outlive this call, though the tokens go on
  // pointing at the text.
  alone.text = std::string(sentence);
  return Parse(runParse(impl_, std::move(alone), options));
}

Parse Grammar::parse(std::string_view sentence) const { return parse(sentence, ParseOptions{}); }

Parse::Parse(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

bool Parse::complete() const { return impl_->selection.complete; }

std::size_t Parse::count() const {
  // Trees of an incomplete selection are not counted as parses. With two of them count() is 0,
  // while the "output_trees" statistic says 2.
  return impl_->selection.complete ? impl_->selection.trees.size() : 0;
}

std::vector<Tree> Parse::trees() const {
  // Points at the view but shares ownership of the whole result, so a Tree keeps text, tokens and
  // grammar alive after its Parse handle is gone.
  std::shared_ptr<const Tree::Result> view(impl_, &impl_->view);
  std::vector<Tree> trees;
  trees.reserve(impl_->view.roots.size());
  for (std::size_t root : impl_->view.roots) trees.push_back(Tree(view, root));
  return trees;
}

std::size_t Parse::inputTokens() const {
  // There is no sentence object when memory ran out before it could be made.
  return impl_->sentence ? impl_->sentence->inputTokens() : 0;
}

const std::vector<MalformedLine>& Parse::malformedLines() const { return impl_->malformed; }

const std::optional<api::Abandonment>& Parse::abandonment() const { return impl_->abandonment; }

const std::string& Parse::messages() const { return impl_->messages; }

std::vector<Counter> Parse::statistics() const {
  const Statistics& c = impl_->counters;
  const synthor::Grammar& grammar = *impl_->grammar->grammar;
  return {
      {"rules", grammar.rules().size()},    {"synonyms", grammar.synonyms().size()},
      {"input_tokens", inputTokens()},      {"output_trees", impl_->selection.trees.size()},
      {"tokens_created", c.tokensCreated},  {"append_matches", c.appendMatchesInvoked},
      {"rule_matches", c.ruleMatchInvoked}, {"regex_matches", c.regexMatchInvoked},
  };
}

std::vector<std::size_t> Parse::ruleCounts() const { return impl_->ruleCounts; }

std::size_t Parse::sentenceNumber() const { return impl_->number; }

std::size_t Parse::firstLine() const { return impl_->firstLine; }

const std::string& Parse::comments() const { return impl_->comments; }

}  // namespace synthor::api
