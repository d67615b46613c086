// synthor-workbench: a grammar workbench served to a web browser on this machine.
#include <malloc.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "workbench/Api.h"
#include "workbench/Server.h"
#include "workbench/Settings.h"
#include "workbench/Workspace.h"

int main(int argc, char** argv) {
  using namespace synthor::workbench;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool help = false;
  std::string error;
  std::optional<Settings> settings = readSettings(arguments, help, error);
  if (help) {
    std::cout << usageText();
    return 0;
  }
  if (!settings) {
    std::cerr << "synthor-workbench: " << error << "\n" << usageText();
    return 1;
  }
  std::string grammar, corpus;
  if (!Workspace::readFile(settings->grammarFile, grammar, error) ||
      (!settings->corpusFile.empty() &&
       !Workspace::readFile(settings->corpusFile, corpus, error))) {
    std::cerr << "synthor-workbench: " << error << "\n";
    return 1;
  }
  // The allocator gives each thread that allocates at once an arena of its own, and an arena
  // keeps the room of the largest parse it served; with the request threads many more than the
  // parses that may run at once, the server's size would grow to a budget per thread. As many
  // arenas as parse slots keep it near --max-parses times --max-memory.
  const int arenas = static_cast<int>(std::min<std::size_t>(settings->limits.maxParses, 64));
  if (mallopt(M_ARENA_MAX, arenas) != 1) {
    std::cerr << "synthor-workbench: warning: the allocator's arenas could not be limited\n";
  }
  // The grammar is read again for each page; read here, it is known to be there.
  Api api(*settings, splitCorpus(corpus));
  return serve(*settings, api);
}
