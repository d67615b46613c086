// synthor: the command line over the parser library.
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "base/MemoryPool.h"
#include "cli/CommandLine.h"
#include "cli/CorpusRun.h"
#include "cli/ExitStatus.h"
#include "cli/GrammarCheckRun.h"
#include "cli/HeapUse.h"
#include "cli/InputOptions.h"
#include "cli/OutputTarget.h"
#include "cli/SentenceRun.h"
#include "cli/StandardStreams.h"
#include "cli/UdMapFile.h"

namespace {

using namespace synthor::cli;

synthor::Engine engineFromEnvironment() {
  const char* name = std::getenv("SYNTHOR_ENGINE");
  if (name && std::strcmp(name, "exact") == 0) return synthor::Engine::exact;
  if (name && std::strcmp(name, "fast") == 0) return synthor::Engine::fast;
  if (name && std::strcmp(name, "enumerating") == 0) return synthor::Engine::enumerating;
  return synthor::Engine::automatic;
}

// The process's peak resident memory in bytes (VmHWM), 0 where the system does not say.
std::size_t residentPeak() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") == 0)
      return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  }
  return 0;
}

// SYNTHOR_MEMORY_REPORT=1 in the environment: the most the budget counted at once, and the
// process's peak resident memory, for the tests that hold the two against each other and
// against the budget. Not an option for users.
void reportMemory(const synthor::MemoryPool& pool, std::ostream& errors) {
  const char* wanted = std::getenv("SYNTHOR_MEMORY_REPORT");
  if (wanted && std::strcmp(wanted, "1") == 0) {
    errors << "synthor: memory budget peak " << pool.peak() << " bytes, resident peak "
           << residentPeak() << " bytes\n";
  }
}

int run(int argc, char** argv, std::ostream& out, std::ostream& errors) {
  CommandLine line = readCommandLine(argc, argv, out, errors);
  if (line.exitStatus) return *line.exitStatus;
  if (!line.options.sampleFile.empty() && !line.options.checkGrammar) {
    errors << "synthor: --sample needs --check\n";
    return kGrammarError;
  }
  if (const std::string error = readerOptionError(line.options); !error.empty()) {
    errors << "synthor: " << error << "\n";
    return kGrammarError;
  }
  if (line.options.checkGrammar) return runGrammarCheck(line.options, out, errors);
  if (int status = loadUdMap(line.options, out, errors)) return status;
  settleCgOptions(line.options);
  line.options.engine = engineFromEnvironment();
  if (int error = checkStandardDescriptors()) {
    errors << "synthor: cannot read standard input: " << std::strerror(error) << "\n";
    return kReadError;
  }
  if (!line.options.corpus) {
    OutputStart ignored;  // without --corpus, only the check that no corpus option is given
    if (int status = prepareOutput(line.options, errors, ignored)) return status;
  }
  // The memory of the whole run: everything the budget covers is held within it.
  synthor::MemoryPool pool(line.options.budget.maxBytes);
  int status;
  try {
    status = line.options.corpus ? runCorpus(line.options, pool, out, errors)
                                 : runSentence(line.options, pool, out, errors);
  } catch (const std::bad_alloc&) {
    out.flush();
    errors << "synthor: out of memory\n";
    status = kAbandoned;
  }
  reportMemory(pool, errors);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  giveBackLargeBlocks();
  fitThreadHeapsToAddressSpace();
  // A write past the file size limit fails with EFBIG, as a full disk does, instead of ending the
  // program: the run says so, and a corpus run cuts its torn last block off.
  ::signal(SIGXFSZ, SIG_IGN);
  DescriptorBuffer outBuffer(1, 1 << 16);
  DescriptorBuffer errorBuffer(2, 1 << 12);
  std::ostream out(&outBuffer);
  std::ostream errors(&errorBuffer);
  errors.setf(std::ios::unitbuf);  // messages as they happen, like std::cerr

  int status = run(argc, argv, out, errors);
  out.flush();
  if (outBuffer.error() && outBuffer.reported()) {
    status = kReadError;
  } else if (int error = outBuffer.error() ? outBuffer.error() : errorBuffer.error()) {
    errors << "synthor: write error: " << std::strerror(error) << "\n";
    status = kReadError;
  }
  return status;
}
