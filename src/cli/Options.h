// What the command line asks for.
#pragma once

#include <string>

namespace synthor::cli {

struct Options {
  bool parse = true;             // -b: list the rules and tokens only
  bool printTrees = true;        // -t: parse, but print no trees
  bool traceReductions = false;  // -r
  bool statistics = false;       // -s
  int debugLevel = 0;            // -d, bit by bit
  std::string grammarFile;       // the last argument
};

}  // namespace synthor::cli
