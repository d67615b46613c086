#include "grammar/GrammarCheck.h"

#include <algorithm>
#include <sstream>
#include <streambuf>

#include "grammar/GrammarReader.h"
#include "grammar/GrammarWarnings.h"

namespace synthor {

namespace {

// A stream that drops what is written: a checking read writes nothing, but the reader wants
// somewhere to write to.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

const char kCarriageReturn[] = "a carriage return";

// The token at `place` as the message quotes it.
std::string found(std::string_view text, const SourceSpan& place) {
  if (place.begin >= text.size()) return "end of file";
  if (text.substr(place.begin, place.end - place.begin) == "\r") return kCarriageReturn;
  return "'" + std::string(text.substr(place.begin, place.end - place.begin)) + "'";
}

// What may start a symbol: named once in a list of expected tokens.
bool startsSymbol(const std::string& name) {
  for (const char* token :
       {"a tag", "'{'", "':'", "'_'", "'['", "a \"base form\"", "a 'word form'"}) {
    if (name == token) return true;
  }
  return false;
}

// "a symbol, '||' or ';'": the tokens that start a symbol (allowed wherever a symbol is) are
// named as one.
std::string expectedList(const std::vector<std::string>& expected) {
  std::vector<std::string> names;
  bool symbol = false;
  for (const std::string& name : expected) {
    if (startsSymbol(name)) {
      if (!symbol) names.push_back("a symbol");
      symbol = true;
    } else {
      names.push_back(name);
    }
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

bool expects(const std::vector<std::string>& expected, const char* name) {
  return std::find(expected.begin(), expected.end(), name) != expected.end();
}

// A word on the likely cause, for the mistakes that have one.
std::string hint(std::string_view token, const std::vector<std::string>& expected) {
  if (token == "\r") return " (a carriage return belongs only at the end of a line)";
  if (token == "|") return " (alternatives are separated by '||')";
  if (token == "\"" || token == "'") {
    return " (a quoted form needs its closing quote on the same line, and cannot be empty)";
  }
  if ((token == "=" || token == "<-") && expects(expected, "';'")) {
    return " (is the ';' at the end of the definition before missing?)";
  }
  return "";
}

GrammarDiagnostic errorAt(const SourceSpan& place, std::string message) {
  return {GrammarDiagnostic::Severity::kError, static_cast<unsigned>(place.line),
          static_cast<unsigned>(place.column), std::move(message)};
}

GrammarDiagnostic describe(const ReadFindings::Error& error, std::string_view text) {
  const std::string token = found(text, error.place);
  switch (error.kind) {
    case ReadFindings::Error::Kind::kEmptySymbol:
      return errorAt(error.place, "a symbol is missing before " + token);
    case ReadFindings::Error::Kind::kTooDeep:
      return errorAt(error.place, "definitions nest too deeply for the grammar reader");
    case ReadFindings::Error::Kind::kUnexpected:
      break;
  }
  // "unexpected carriage return", as "unexpected end of file": no article after "unexpected".
  std::string message = "unexpected " + (token == kCarriageReturn ? token.substr(2) : token);
  if (!error.expected.empty()) message += ", expected " + expectedList(error.expected);
  std::string_view raw =
      text.substr(std::min(error.place.begin, text.size()), error.place.end - error.place.begin);
  return errorAt(error.place, message + hint(raw, error.expected));
}

void addWarnings(std::vector<GrammarDiagnostic>& diagnostics,
                 const std::vector<GrammarWarning>& warnings) {
  for (const GrammarWarning& warning : warnings) {
    diagnostics.push_back({GrammarDiagnostic::Severity::kWarning,
                           static_cast<unsigned>(warning.place.line),
                           static_cast<unsigned>(warning.place.column), warning.message});
  }
}

// What the program's own read says of the text: nothing when it reads it, else its message.
std::string readingError(std::string_view text, unsigned& line) {
  Grammar grammar;
  std::ostringstream out, errors;
  GrammarReader reader(grammar, {}, out, errors);
  if (reader.read(text)) return "";
  std::string message = errors.str().empty() ? out.str() : errors.str();
  line = static_cast<unsigned>(reader.line());
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.substr(0, message.find('\n'));
}

}  // namespace

std::vector<GrammarDiagnostic> checkGrammar(std::string_view text, const SampleReadings* sample) {
  Grammar grammar;
  ReadFindings findings;
  GrammarReader::Options options;
  options.findings = &findings;
  NullBuffer nothing;
  std::ostream discard(&nothing);
  GrammarReader reader(grammar, options, discard, discard);
  reader.read(text);

  std::vector<GrammarDiagnostic> diagnostics;
  for (const ReadFindings::Error& error : findings.errors) {
    diagnostics.push_back(describe(error, text));
  }
  if (findings.stoppedAt) {
    diagnostics.push_back(errorAt(*findings.stoppedAt,
                                  "too many errors (" + std::to_string(ReadFindings::kMostErrors) +
                                      "), the check stops here"));
  }
  // The checking read finds the error the program's read stops at, and more. Should it ever
  // miss one, the program's own message stands in, so that a grammar the program refuses is
  // never called clean.
  unsigned line = 0;
  const std::string verdict = readingError(text, line);
  if (!verdict.empty() && diagnostics.empty()) {
    diagnostics.push_back({GrammarDiagnostic::Severity::kError, line, 1, verdict});
  }
  addWarnings(diagnostics, definitionWarnings(findings, text));
  if (findings.errors.empty() && verdict.empty()) {
    addWarnings(diagnostics, grammarWarnings(findings));
    if (sample) addWarnings(diagnostics, sampleWarnings(findings, *sample));
  }
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const GrammarDiagnostic& a, const GrammarDiagnostic& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  return diagnostics;
}

void writeDiagnostic(std::ostream& out, std::string_view file,
                     const GrammarDiagnostic& diagnostic) {
  out << file << ":" << diagnostic.line << ":" << diagnostic.column << ": "
      << (diagnostic.severity == GrammarDiagnostic::Severity::kError ? "error" : "warning") << ": "
      << diagnostic.message << "\n";
}

}  // namespace synthor
