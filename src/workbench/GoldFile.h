// The gold file the workbench was started with (--gold): its trees, read again whenever the
// file's text changes, and the records the page accepts, written so that nothing is lost.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/synthor.h"
#include "workbench/Workspace.h"

namespace synthor::workbench {

// The gold file's trees as one version of its text holds them.
struct GoldTrees {
  std::string version;  // Workspace::versionOf its text; a missing file reads as empty
  std::vector<api::GoldSentence> sentences;
  std::map<std::string, std::size_t> byId;  // the first sentence with each sent_id
  std::string error;                        // why the file cannot be read; then no sentences

  // The gold sentence of the corpus's sentence `number` (from 1; 0: unknown) with sent_id `id`:
  // by its id where both have one, else by its position, as `synthor --gold` finds it. Null,
  // with `problem` set, when there is none.
  const api::GoldSentence* find(const std::string& id, std::size_t number,
                                std::string& problem) const;
};

class GoldFile {
 public:
  explicit GoldFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // The trees of the file as it is now; the last ones read when its text has not changed.
  std::shared_ptr<const GoldTrees> trees();

  // Records complete tree `tree` of `parse`, chosen by `decisions`, as sentence `id`'s gold
  // tree. With a `base` version, only when the file still holds that version. The first record
  // of a run copies the file as it was to its next numbered backup, as a grammar's save does;
  // every record replaces the file whole, by a rename, so that it is never half written.
  Workspace::Saved record(const api::Parse& parse, std::size_t tree,
                          const std::vector<api::Decision>& decisions, const std::string& id,
                          const std::string* base);

 private:
  std::shared_ptr<const GoldTrees> readLocked();

  std::string path_;
  std::mutex mutex_;
  std::shared_ptr<const GoldTrees> last_;
  bool backedUp_ = false;
};

}  // namespace synthor::workbench
