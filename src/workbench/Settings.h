// The workbench's command line: where to listen, what to load, and the limits it enforces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace synthor::workbench {

struct Limits {
  std::size_t maxRequestBytes = 1 << 20;  // a request body
  std::size_t maxSentences = 200;         // in one parse request
  std::size_t maxSentenceBytes = 64 << 10;
  std::size_t maxGrammarBytes = 256 << 10;
  std::size_t maxParses = 2;              // parses running at once, over all clients
  std::size_t maxParseBytes = 256 << 20;  // memory budget of one parse
  double maxParseSeconds = 2;             // time budget of one parse
  double maxCompileSeconds = 10;          // a compile's answer waits no longer
  double maxRequestSeconds = 20;          // from a request's first byte to its last
  std::size_t maxConnections = 16;        // open at once from one client address
  std::size_t maxTrees = 20;              // complete trees drawn per sentence
  std::size_t maxTraceBytes = 4 << 20;    // a trace is cut after this
};

struct Settings {
  std::string address = "127.0.0.1";
  int port = 0;  // 0: a free port
  bool addressGiven = false;
  std::string grammarFile;
  std::string corpusFile;  // empty: none
  std::string goldFile;    // --gold: the gold trees, made on the first record; empty: none
  Limits limits;
};

// Reads the arguments after the program name. On a mistake returns nothing and sets `error`;
// `--help` sets `help`.
std::optional<Settings> readSettings(const std::vector<std::string>& arguments, bool& help,
                                     std::string& error);

std::string usageText();

}  // namespace synthor::workbench
