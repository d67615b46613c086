// The grammar check: every error of a grammar text with its place, the token found and what was
// expected, then warnings for what the language allows but a grammar writer almost surely did
// not mean. What `synthor --check` prints and the workbench shows at the lines of its editor.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

struct GrammarDiagnostic {
  enum class Severity { kError, kWarning };
  Severity severity = Severity::kError;
  unsigned line = 0;    // counted from 1
  unsigned column = 0;  // counted from 1, in characters
  std::string message;
};

struct SampleReadings;

// Every finding about `text` as a grammar, in the order of their places. Warnings that weigh
// the grammar as a whole (what no rule tests or uses) are given only when it has no error, and
// so are those that weigh it against the readings of sample sentences, when there is a sample.
std::vector<GrammarDiagnostic> checkGrammar(std::string_view text,
                                            const SampleReadings* sample = nullptr);

// Writes "file:line:column: error: message", the form that editors and build tools read.
void writeDiagnostic(std::ostream& out, std::string_view file, const GrammarDiagnostic& diagnostic);

}  // namespace synthor
