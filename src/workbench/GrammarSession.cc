/*
 * Compiles grammars and runs sentences through them, turning the library's results into plain
 * structures. compileGrammar() comes first; the parsing functions use its grammar pointer
 * unchecked, so they must be given only a result whose grammar is set. parseSentence() gathers
 * status, counts, gold judgement and, on request, pictures, while traceSentence() returns the
 * parser's trace as text of limited size. Both apply the same memory and time limits through
 * parseOptions().
 */
#include "workbench/GrammarSession.h"

#include <algorithm>
#include <ostream>
#include <streambuf>
#include <utility>

#include "api/synthor.h"
#include "workbench/ConstituentCount.h"
#include "workbench/TreeJson.h"

namespace synthor::workbench {

namespace {

Diagnostic fromLibrary(const api::Diagnostic& found) {
  Diagnostic diagnostic;
  diagnostic.severity = found.severity == api::Diagnostic::Severity::error
                            ? Diagnostic::Severity::kError
                            : Diagnostic::Severity::kWarning;
  diagnostic.line = found.line;
  diagnostic.column = found.column;
  diagnostic.message = found.message;
  return diagnostic;
}

// Keeps the first `limit` bytes written to it and drops the rest.
class CappedBuffer : public std::streambuf {
 public:
  explicit CappedBuffer(std::size_t limit) : limit_(limit) {}
  std::string text;
  bool truncated = false;

 protected:
  // The buffer sets up no put area, so single characters arrive here and take the same capped path
  // as longer writes. End-of-file carries no byte and is answered with another value, since
  // returning it would signal failure.
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    char byte = static_cast<char>(c);
    xsputn(&byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    // The text never grows past the limit, so this cannot wrap below zero.
    std::size_t room = limit_ - text.size();
    std::size_t taken = std::min(room, static_cast<std::size_t>(count));
    text.append(bytes, taken);
    if (taken < static_cast<std::size_t>(count)) truncated = true;
    // Claims the whole count even when bytes were dropped, because a short count would put the
    // stream into a failed state. With a limit of 10 and 8 bytes held, a write of 5 keeps 2, sets
    // `truncated` and still returns 5.
    return count;
  }

 private:
  std::size_t limit_;
};

api::ParseOptions parseOptions(const ParseLimits& limits) {
  api::ParseOptions options;
  options.maxMemory = limits.maxBytes;
  options.maxSeconds = limits.maxSeconds;
  return options;
}

}  // namespace

// Checks the text first and compiles it after, so warnings are kept for a grammar that works. When
// compiling fails, the result is still returned, with a null grammar and at least one error among
// its diagnostics.
std::shared_ptr<const CompiledGrammar> compileGrammar(std::string_view text,
                                                      std::string_view sample) {
  auto compiled = std::make_shared<CompiledGrammar>();
  const std::vector<api::Diagnostic> findings =
      sample.empty() ? api::checkGrammar(text) : api::checkGrammar(text, sample);
  for (const api::Diagnostic& found : findings) {
    compiled->diagnostics.push_back(fromLibrary(found));
  }
  try {
    compiled->grammar = std::make_shared<const api::Grammar>(api::Grammar::compile(text));
    const api::Grammar& grammar = *compiled->grammar;
    for (std::size_t i = 0; i < grammar.rules(); ++i) {
      const api::GrammarRule& rule = grammar.rule(i);
      compiled->rules.push_back({rule.line, rule.column, rule.text});
    }
  } catch (const api::GrammarError& error) {
    // The check has usually found the same error already; the compiler's own is added only when no
    // error is listed, so that a failure is neither shown twice nor left unexplained.
    bool reported =
        std::any_of(compiled->diagnostics.begin(), compiled->diagnostics.end(),
                    [](const Diagnostic& d) { return d.severity == Diagnostic::Severity::kError; });
    if (!reported) {
      compiled->diagnostics.push_back(
          {Diagnostic::Severity::kError, error.line(), 0, error.message()});
    }
  }
  return compiled;
}

namespace {

// The sentence held against its gold record; with pictures, a lost gold tree's brackets against
// the closest complete tree.
void judge(SentenceOutcome& outcome, const api::Parse& parse, const GoldQuery& gold) {
  outcome.gold = judgeAgainstGold(parse, gold.sentence, gold.problem);
  // A lost mark implies a gold sentence, which makes the dereference below valid; the tests for a
  // complete parse with trees ensure that there is a closest tree to compare.
  if (outcome.pictures && outcome.gold->mark == GoldJudgement::Mark::kLost && parse.complete() &&
      parse.count() > 0) {
    outcome.diff = diffAgainstGold(parse, outcome.gold->scores.bestTree, *gold.sentence);
  }
}

}  // namespace

// Fills the outcome step by step and returns as soon as the rest would have no meaning, leaving
// later fields at their defaults.
SentenceOutcome parseSentence(const CompiledGrammar& grammar, std::string_view text,
                              const ParseLimits& limits, const GoldQuery* gold) {
  SentenceOutcome outcome;
  outcome.pictures = limits.pictures;
  api::Parse parse = parseUnderLimits(grammar, text, limits);
  // Judged before the early returns, so that an abandoned or empty parse gets its gold result as
  // well.
  if (gold) judge(outcome, parse, *gold);
  for (const api::MalformedLine& line : parse.malformedLines()) {
    outcome.malformed.push_back({line.line, line.message});
  }
  if (parse.abandonment()) {
    outcome.status = SentenceOutcome::Status::kAbandoned;
    outcome.abandonment = parse.abandonment()->message;
    return outcome;
  }
  if (parse.inputTokens() == 0) return outcome;
  // A sentence with a line left out is not complete, whatever the rest made: the command
  // line's JSON says so too.
  const bool complete = parse.complete() && outcome.malformed.empty();
  outcome.status =
      complete ? SentenceOutcome::Status::kComplete : SentenceOutcome::Status::kPartial;
  outcome.completeTrees = complete ? parse.count() : 0;
  outcome.built = parse.ruleCounts();
  std::vector<api::Tree> trees = parse.trees();
  // When the sentence is not complete this is a row of zeros as long as `built`, so the two lists
  // can still be read side by side by rule.
  outcome.inComplete = complete ? constituentsByRule(trees, outcome.built.size())
                                : std::vector<std::size_t>(outcome.built.size());
  if (!limits.pictures) return outcome;
  api::WriteOptions svg(api::Format::svg);
  // Asks the parse itself, not `complete`: with a malformed line left out, the remaining words may
  // still have many full trees, and these need the cap too.
  if (parse.complete()) svg.maxTrees = limits.maxTrees;
  outcome.svg = parse.text(svg);
  // Cut only now, since the counts by rule above are taken over all the trees.
  if (parse.complete() && trees.size() > limits.maxTrees)
    trees.erase(trees.begin() + limits.maxTrees, trees.end());
  for (const api::Tree& tree : trees) outcome.trees.push(treeJson(tree));
  for (const api::Reading& word : parse.words()) outcome.words.push(readingJson(word));
  return outcome;
}

api::Parse parseUnderLimits(const CompiledGrammar& grammar, std::string_view text,
                            const ParseLimits& limits) {
  return grammar.grammar->parse(text, parseOptions(limits));
}

// The stream writes into a local buffer and the options hold its address, so both must live until
// the parse and the final write are done.
TraceOutcome traceSentence(const CompiledGrammar& grammar, std::string_view text, int level,
                           const ParseLimits& limits, std::size_t maxBytes) {
  CappedBuffer buffer(maxBytes);
  std::ostream out(&buffer);
  api::ParseOptions options = parseOptions(limits);
  options.debugLevel = level;
  options.trace = &out;
  api::Parse parse = grammar.grammar->parse(text, options);
  if (parse.abandonment()) {
    // An abandoned parse ends the trace with its reason in place of the result, subject to the
    // same byte limit.
    out << "synthor: sentence " << parse.abandonment()->message << "\n";
  } else {
    parse.write(out);
  }
  out.flush();
  return {std::move(buffer.text), buffer.truncated};
}

}  // namespace synthor::workbench
