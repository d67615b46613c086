// The files the workbench was started with: the grammar it may write back, its numbered
// backups, and the corpus. No other file is ever read or written but the gold file (GoldFile).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace synthor::workbench {

struct CorpusEntry {
  std::string label;                  // its comment lines, or "sentence N"
  std::vector<std::string> comments;  // the comment lines themselves
  std::string text;                   // its word lines
};

// Splits a corpus into sentences at empty lines; comment lines ("# ...") before a sentence's
// first word become its label.
std::vector<CorpusEntry> splitCorpus(const std::string& text);

// A corpus of the sentences: each one's comment lines and word lines, an empty line between.
std::string joinCorpus(const std::vector<CorpusEntry>& entries);

class Workspace {
 public:
  Workspace(std::string grammarFile, std::string corpusFile)
      : grammarFile_(std::move(grammarFile)), corpusFile_(std::move(corpusFile)) {}

  // Reads a whole file; false with a message when it cannot.
  static bool readFile(const std::string& path, std::string& text, std::string& error);

  const std::string& grammarFile() const { return grammarFile_; }
  const std::string& corpusFile() const { return corpusFile_; }  // empty: none

  // What names a version of a file's text: a hash of it, as 16 hexadecimal digits.
  static std::string versionOf(const std::string& text);

  // Writes `text`, what `file` held, to the file's next numbered backup FILE.~N~ (as
  // `cp --backup=numbered` names them), never over another; its name, or empty with `error`
  // set when it cannot.
  static std::string backUp(const std::string& file, const std::string& text, std::string& error);

  struct Saved {
    enum class Outcome { kSaved, kConflict, kFailed };
    Outcome outcome = Outcome::kFailed;
    std::string version;  // of the file now: the text saved, or the one found on a conflict
    std::string backup;   // where the text before went, when saved
    std::string error;    // when failed
  };

  // Writes `text` to the grammar file, after copying its present text to the next numbered
  // backup FILE.~N~ (as `cp --backup=numbered` names them). With a `base` version, only when
  // the file still holds that version: otherwise nothing is written (a conflict). On a
  // failure the file is as it was, or its backup holds what it was.
  Saved saveGrammar(const std::string& text, const std::string* base) {
    return save(grammarFile_, text, base);
  }
  // The same for the corpus file, which must have been given.
  Saved saveCorpus(const std::string& text, const std::string* base) {
    return save(corpusFile_, text, base);
  }

 private:
  Saved save(const std::string& file, const std::string& text, const std::string* base);

  std::string grammarFile_;
  std::string corpusFile_;
  std::mutex saving_;
};

}  // namespace synthor::workbench
