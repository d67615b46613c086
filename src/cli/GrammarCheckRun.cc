#include "cli/GrammarCheckRun.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/ExitStatus.h"
#include "cli/Files.h"
#include "cli/GrammarFile.h"
#include "grammar/GrammarCheck.h"

namespace synthor::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int runGrammarCheck(const Options& options, std::ostream& out, std::ostream& errors) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.grammarFile.c_str(), "rb"));
  if (!file) {
    out << "Could not open file " << options.grammarFile << "\n";
    return kGrammarError;
  }
  std::string text;
  const std::size_t limit = options.budget.maxBytes;
  if (int result = readAll(file.get(), text, limit)) {
    return readNotDone("the grammar file", result, limit, out, errors);
  }
  int status = kSuccess;
  for (const GrammarDiagnostic& diagnostic : checkGrammar(text)) {
    writeDiagnostic(out, options.grammarFile, diagnostic);
    if (diagnostic.severity == GrammarDiagnostic::Severity::kError) status = kGrammarError;
  }
  return status;
}

}  // namespace synthor::cli
