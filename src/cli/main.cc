// synthor: the command line over the parser library.
#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/CommandLine.h"
#include "cli/CorpusRun.h"
#include "cli/ExitStatus.h"
#include "cli/GrammarCheckRun.h"
#include "cli/SentenceRun.h"
#include "cli/StandardStreams.h"

namespace {

using namespace synthor::cli;

synthor::Engine engineFromEnvironment() {
  const char* name = std::getenv("SYNTHOR_ENGINE");
  if (name && std::strcmp(name, "exact") == 0) return synthor::Engine::exact;
  if (name && std::strcmp(name, "fast") == 0) return synthor::Engine::fast;
  return synthor::Engine::automatic;
}

int run(int argc, char** argv, std::ostream& out, std::ostream& errors) {
  CommandLine line = readCommandLine(argc, argv, out, errors);
  if (line.exitStatus) return *line.exitStatus;
  if (line.options.checkGrammar) return runGrammarCheck(line.options, out, errors);
  line.options.engine = engineFromEnvironment();
  if (int error = checkStandardDescriptors()) {
    errors << "synthor: cannot read standard input: " << std::strerror(error) << "\n";
    return kReadError;
  }
  try {
    return line.options.corpus ? runCorpus(line.options, out, errors)
                               : runSentence(line.options, out, errors);
  } catch (const std::bad_alloc&) {
    out.flush();
    errors << "synthor: out of memory\n";
    return kAbandoned;
  }
}

}  // namespace

int main(int argc, char** argv) {
  DescriptorBuffer outBuffer(1, 1 << 16);
  DescriptorBuffer errorBuffer(2, 1 << 12);
  std::ostream out(&outBuffer);
  std::ostream errors(&errorBuffer);
  errors.setf(std::ios::unitbuf);  // messages as they happen, like std::cerr

  int status = run(argc, argv, out, errors);
  out.flush();
  if (int error = outBuffer.error() ? outBuffer.error() : errorBuffer.error()) {
    errors << "synthor: write error: " << std::strerror(error) << "\n";
    status = kReadError;
  }
  return status;
}
