/*
 * Compiles grammar text into the shared constant state behind Grammar, and converts the checker's
 * findings to API diagnostics. The reader writes into string streams, so that on failure errorFrom
 * can separate the message from the listing before the trace is written and the error thrown. On
 * success the rules' texts are copied out, to be served by index.
 */
#include <cstdlib>
#include <optional>
#include <sstream>

#include "api/GrammarSample.h"
#include "api/ParseResult.h"
#include "api/RuleText.h"
#include "base/Trace.h"
#include "grammar/GrammarCheck.h"

namespace synthor::api {

namespace {

// The reader reports an error with its line as "... in line N"; the number is taken back out.
int lineOf(const std::string& message) {
  const std::string marker = " in line ";
  const std::size_t at = message.find(marker);
  if (at == std::string::npos) return 0;
  return std::atoi(message.c_str() + at + marker.size());
}

std::string withoutLastLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The reader writes its listing, its trace and a syntax error to one stream: the error is the
// last line. An empty symbol is reported on the other stream instead.
GrammarError errorFrom(std::string& listing, const std::string& errors) {
  if (!errors.empty()) {
    const std::string message = withoutLastLineEnd(errors);
    return GrammarError(message, lineOf(message));
  }
  std::string body = withoutLastLineEnd(listing);
  const std::size_t lineStart = body.rfind('\n');
  const std::string message = lineStart == std::string::npos ? body : body.substr(lineStart + 1);
  listing.resize(lineStart == std::string::npos ? 0 : lineStart + 1);
  if (message.empty()) return GrammarError("the grammar has an error", 0);
  return GrammarError(message, lineOf(message));
}

}  // namespace

GrammarError::GrammarError(const std::string& message, int line)
    : std::runtime_error(message), message_(message), line_(line) {}

Grammar::Grammar(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

Grammar Grammar::compile(std::string_view text, const GrammarOptions& options) {
  std::ostringstream listing, errors;
  synthor::GrammarOptions readerOptions;
  readerOptions.debugLevel = options.listRules ? kDebugRun : 0;
  readerOptions.traceReductions = options.traceReductions;
  std::unique_ptr<synthor::Grammar> grammar = readGrammar(text, readerOptions, listing, errors);
  std::string written = listing.str();
  const bool tracing = options.trace && (options.listRules || options.traceReductions);
  std::optional<GrammarError> error;
  // This also cuts the error's line from `written` when it came through the listing, so the trace
  // below does not show it.
  if (!grammar) error = errorFrom(written, errors.str());
  if (tracing) {
    if (options.listRules) *options.trace << "Compiled Rules:\n";
    *options.trace << written;
  }
  // Thrown only after the trace is written, so a failed compile still shows what the reader listed
  // before the error.
  if (error) throw *error;
  auto impl = std::make_shared<Impl>();
  impl->grammar = std::move(grammar);
  impl->text = std::string(text);
  // A rule's source offsets index `text`, the same view the reader was given. Numbers count from 0
  // and match the index that rule() takes.
  for (const synthor::Rule* rule : impl->grammar->rules()) {
    const SourceSpan& source = rule->source;
    impl->rules.push_back({impl->rules.size(), source.line, source.column,
                           ruleText(text.substr(source.begin, source.end - source.begin))});
  }
  return Grammar(std::move(impl));
}

std::size_t Grammar::rules() const { return impl_->grammar->rules().size(); }

// An index past the last rule throws std::out_of_range.
const GrammarRule& Grammar::rule(std::size_t index) const { return impl_->rules.at(index); }

const std::string& Grammar::text() const { return impl_->text; }

std::size_t Grammar::synonyms() const { return impl_->grammar->synonyms().size(); }

namespace {

std::vector<Diagnostic> diagnosticsOf(const std::vector<GrammarDiagnostic>& findings) {
  std::vector<Diagnostic> diagnostics;
  for (const GrammarDiagnostic& found : findings) {
    Diagnostic diagnostic;
    diagnostic.severity = found.severity == GrammarDiagnostic::Severity::kError
                              ? Diagnostic::Severity::error
                              : Diagnostic::Severity::warning;
    diagnostic.line = static_cast<int>(found.line);
    diagnostic.column = static_cast<int>(found.column);
    diagnostic.message = found.message;
    diagnostics.push_back(std::move(diagnostic));
  }
  return diagnostics;
}

}  // namespace

std::vector<Diagnostic> checkGrammar(std::string_view text) {
  return diagnosticsOf(synthor::checkGrammar(text));
}

std::vector<Diagnostic> checkGrammar(std::string_view text, std::string_view sample) {
  // Kept in a local because the check takes a pointer to it.
  const SampleReadings readings = readSample(sample);
  return diagnosticsOf(synthor::checkGrammar(text, &readings));
}

}  // namespace synthor::api
