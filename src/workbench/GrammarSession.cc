#include "workbench/GrammarSession.h"

#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <utility>

#include "api/synthor.h"

namespace synthor::workbench {

namespace {

// The grammar reader's report of an error as a diagnostic: its text with the place it names
// ("... in line 7 ...") taken out as the line.
Diagnostic diagnosticFromReport(const std::string& report) {
  Diagnostic diagnostic;
  std::string text = report;
  const std::string failed = "Failed to parse rules!";
  if (std::size_t at = text.find(failed); at != std::string::npos) text.erase(at, failed.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.erase(0, 1);
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  diagnostic.message = text.empty() ? "the grammar has an error" : text;
  if (std::size_t at = text.find("line "); at != std::string::npos) {
    diagnostic.line = std::atoi(text.c_str() + at + 5);
  }
  return diagnostic;
}

std::string describeAbandonment(const Abandonment& abandonment) {
  std::ostringstream text;
  text << "abandoned at word " << abandonment.word << " of " << abandonment.words << ": ";
  switch (abandonment.reason) {
    case Abandonment::Reason::kMemoryBudget:
      text << "the memory budget of " << abandonment.limits.maxBytes << " bytes ran out";
      break;
    case Abandonment::Reason::kTimeBudget:
      text << "the time budget of " << abandonment.limits.maxSeconds << " s ran out";
      break;
    case Abandonment::Reason::kOutOfMemory:
      text << "the machine ran out of memory";
      break;
  }
  return text.str();
}

// Keeps the first `limit` bytes written to it and drops the rest.
class CappedBuffer : public std::streambuf {
 public:
  explicit CappedBuffer(std::size_t limit) : limit_(limit) {}
  std::string text;
  bool truncated = false;

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    char byte = static_cast<char>(c);
    xsputn(&byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    std::size_t room = limit_ - text.size();
    std::size_t taken = std::min(room, static_cast<std::size_t>(count));
    text.append(bytes, taken);
    if (taken < static_cast<std::size_t>(count)) truncated = true;
    return count;
  }

 private:
  std::size_t limit_;
};

ParseOptions parseOptions(const ParseLimits& limits, int debugLevel) {
  ParseOptions options;
  options.debugLevel = debugLevel;
  options.budget = BudgetLimits{limits.maxBytes, limits.maxSeconds};
  return options;
}

}  // namespace

std::shared_ptr<const CompiledGrammar> compileGrammar(std::string_view text) {
  auto compiled = std::make_shared<CompiledGrammar>();
  std::ostringstream out, errors;
  std::unique_ptr<Grammar> grammar = readGrammar(text, GrammarOptions{}, out, errors);
  if (grammar) {
    compiled->grammar = std::move(grammar);
    compiled->statements = outlineGrammar(text);
  } else {
    compiled->diagnostics.push_back(diagnosticFromReport(out.str() + errors.str()));
  }
  return compiled;
}

SentenceOutcome parseSentence(const CompiledGrammar& grammar, std::string_view text,
                              const ParseLimits& limits) {
  SentenceOutcome outcome;
  std::ostringstream out, errors;
  SentenceParse sentence(*grammar.grammar, parseOptions(limits, 0), out, errors);
  sentence.read(text, [&](const char* message, std::size_t line) {
    outcome.malformed.push_back({line, message});
  });
  if (sentence.words().empty()) return outcome;
  if (!sentence.parse()) {
    outcome.status = SentenceOutcome::Status::kAbandoned;
    outcome.abandonment = describeAbandonment(*sentence.abandonment());
    return outcome;
  }
  TreeSelection selection = sentence.selectTrees();
  if (selection.complete) {
    outcome.status = SentenceOutcome::Status::kComplete;
    outcome.completeTrees = selection.trees.size();
    if (selection.trees.size() > limits.maxTrees) selection.trees.resize(limits.maxTrees);
  } else {
    outcome.status = SentenceOutcome::Status::kPartial;
  }
  std::ostringstream svg, json;
  TreeOutput svgOutput, jsonOutput;
  svgOutput.format = TreeFormat::kSvg;
  jsonOutput.format = TreeFormat::kJson;
  writeSentenceTrees(svg, svgOutput, sentence.words(), selection);
  writeSentenceTrees(json, jsonOutput, sentence.words(), selection);
  outcome.svg = svg.str();
  outcome.treesJson = json.str();
  return outcome;
}

TraceOutcome traceSentence(const CompiledGrammar& grammar, std::string_view text, int level,
                           const ParseLimits& limits, std::size_t maxBytes) {
  CappedBuffer buffer(maxBytes);
  std::ostream out(&buffer);
  {
    SentenceParse sentence(*grammar.grammar, parseOptions(limits, level), out, out);
    sentence.read(text);
    if (!sentence.words().empty() && !sentence.parse()) {
      out << "synthor: sentence " << describeAbandonment(*sentence.abandonment()) << "\n";
    } else if (!sentence.words().empty()) {
      writeDorva(out, sentence.selectTrees().trees);
    }
  }
  out.flush();
  return {std::move(buffer.text), buffer.truncated};
}

}  // namespace synthor::workbench
