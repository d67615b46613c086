/*
 * Loads the tag table for CoNLL-U output by opening the file, reading it whole under the byte
 * budget, parsing it, and attaching the result to the options.
 */
#include "cli/UdMapFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli/ExitStatus.h"
#include "cli/Files.h"
#include "cli/GrammarFile.h"
#include "output/UdMap.h"

namespace synthor::cli {

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int loadUdMap(Options& options, std::ostream& out, std::ostream& errors) {
  if (options.udMapFile.empty()) return kSuccess;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.udMapFile.c_str(), "rb"));
  if (!file) {
    errors << "synthor: cannot open " << options.udMapFile << ": " << std::strerror(errno) << "\n";
    return kReadError;
  }
  std::string text;
  const std::size_t limit = options.budget.maxBytes;
  if (int result = readAll(file.get(), text, limit)) {
    return readNotDone("the --ud-map file", result, limit, out, errors);
  }
  // Parsed into a fresh map that is attached only after read succeeds, so a bad line leaves the
  // options unchanged.
  auto map = std::make_shared<UdMap>();
  std::string error;
  if (!map->read(text, error)) {
    errors << "synthor: " << options.udMapFile << ": " << error << "\n";
    return kGrammarError;
  }
  options.treeOutput.conllu.udMap = std::move(map);
  return kSuccess;
}

}  // namespace synthor::cli
