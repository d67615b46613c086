// synthor: the command line over the parser library.
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/SentenceRun.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  using namespace synthor::cli;
  CommandLine line = readCommandLine(argc, argv, std::cout, std::cerr);
  int status = line.exitStatus ? *line.exitStatus : runSentence(line.options, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
