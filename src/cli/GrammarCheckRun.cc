/*
 * Reads the grammar text, and the sample's sentences when a sample is named, then prints what the
 * check finds and turns it into an exit status. Both files are read before the check starts, so a
 * failed read ends the run with no diagnostic written.
 */
#include "cli/GrammarCheckRun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "api/GrammarSample.h"
#include "cli/ExitStatus.h"
#include "cli/Files.h"
#include "cli/GrammarFile.h"
#include "grammar/GrammarCheck.h"
#include "grammar/SampleReadings.h"

namespace synthor::cli {

namespace {

// Lets unique_ptr close the file on every return path; it is not called for the null pointer of a
// failed open.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The sentences of --sample, within the memory budget as the grammar file is.
int readSampleFile(const Options& options, std::string& text, std::ostream& out,
                   std::ostream& errors) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.sampleFile.c_str(), "rb"));
  if (!file) {
    errors << "synthor: cannot open " << options.sampleFile << ": " << std::strerror(errno) << "\n";
    return kReadError;
  }
  const std::size_t limit = options.budget.maxBytes;
  if (int result = readAll(file.get(), text, limit)) {
    return readNotDone("the sample file", result, limit, out, errors);
  }
  return kSuccess;
}

}  // namespace

int runGrammarCheck(const Options& options, std::ostream& out, std::ostream& errors) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.grammarFile.c_str(), "rb"));
  if (!file) {
    out << "Could not open file " << options.grammarFile << "\n";
    return kGrammarError;
  }
  std::string text;
  // The grammar and the sample may each take up to this whole limit, and 0 means no limit.
  const std::size_t limit = options.budget.maxBytes;
  if (int result = readAll(file.get(), text, limit)) {
    return readNotDone("the grammar file", result, limit, out, errors);
  }
  std::optional<SampleReadings> sample;
  if (!options.sampleFile.empty()) {
    std::string sampleText;
    if (int status = readSampleFile(options, sampleText, out, errors)) return status;
    sample = api::readSample(sampleText, options.reader);
  }
  int status = kSuccess;
  // A null pointer stands for no sample; a sample file that is empty still arrives as an object.
  for (const GrammarDiagnostic& diagnostic : checkGrammar(text, sample ? &*sample : nullptr)) {
    writeDiagnostic(out, options.grammarFile, diagnostic);
    // Nothing sets the status back, so an error followed by a warning still ends in 1.
    if (diagnostic.severity == GrammarDiagnostic::Severity::kError) status = kGrammarError;
  }
  return status;
}

}  // namespace synthor::cli
