// Where a corpus run writes: standard output, a file (--output), or a file a sentence
// (--output-dir); and where a resumed run (--resume) picks up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_set>

#include "cli/Options.h"
#include "cli/ResumeLedger.h"

namespace synthor::cli {

// Where a corpus run begins to write. With --output=FILE, the ledger beside it; a resumed run
// checks the sentences it skips against it and cuts the file only once they are the same.
struct OutputStart {
  std::size_t resumeFrom = 1;  // the first sentence to parse
  bool resuming = false;       // FILE holds records: it is cut at `cutAt` once the input is checked
  std::uint64_t cutAt = 0;
  bool ledgerKept = false;  // the run writes a ledger entry for each sentence
  bool checkFiles = false;  // --output-dir --resume: a sentence whose file is there must match
  ResumeLedger ledger;
};

// Checks that the output options go together, opens --output=FILE on standard output (placed at
// its resume point with --resume, which also checks the grammar and format against the ledger)
// and makes the --output-dir folder. Returns 0, or the exit status after a message on `errors`.
int prepareOutput(const Options& options, std::ostream& errors, OutputStart& start);

// The files of --output-dir: one a sentence, named by its sent_id when that is a safe file
// name (letters, digits, '.', '_' and '-', not beginning with '.', at most 100 bytes) that no
// earlier sentence of the run took, else by its number; the format's extension follows.
class SentenceFiles {
 public:
  explicit SentenceFiles(const Options& options);

  // The path of the sentence's file; call it for every sentence, in input order, so that the
  // names do not depend on where a run starts.
  std::string pathFor(std::size_t number, const std::string& comments);
  bool exists(const std::string& path) const;
  // Writes `document` to a temporary file in the folder and renames it to `path`, so that the
  // file is either whole or not there. Without --overwrite an existing file is left alone.
  // Returns "" or why it failed.
  std::string write(const std::string& path, const std::string& document) const;

 private:
  std::string folder_;
  const char* extension_;
  bool overwrite_;
  std::unordered_set<std::string> taken_;
};

}  // namespace synthor::cli
