// The files the workbench was started with: the grammar it may write back, and the corpus it
// reads once. No other file is ever read or written.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace synthor::workbench {

struct CorpusEntry {
  std::string label;  // its comment lines, or "sentence N"
  std::string text;   // its word lines
};

// Splits a corpus into sentences at empty lines; comment lines ("# ...") before a sentence's
// first word become its label.
std::vector<CorpusEntry> splitCorpus(const std::string& text);

class Workspace {
 public:
  explicit Workspace(std::string grammarFile) : grammarFile_(std::move(grammarFile)) {}

  // Reads a whole file; false with a message when it cannot.
  static bool readFile(const std::string& path, std::string& text, std::string& error);

  const std::string& grammarFile() const { return grammarFile_; }

  // Writes `text` to the grammar file after moving its present text to FILE~. False with a
  // message when a step fails; the file is then as it was, or its backup holds what it was.
  bool saveGrammar(const std::string& text, std::string& error);

 private:
  std::string grammarFile_;
  std::mutex saving_;
};

}  // namespace synthor::workbench
