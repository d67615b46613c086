/*
 * Reads the gold file on demand and records new trees in it, using a version computed from its
 * text to tell whether it has changed. trees() and record() both hold the mutex and go through
 * readLocked(), which keeps the last version read. The trees are handed out as shared constant
 * objects, so a reader can go on using an older version while a newer one replaces it here.
 */
#include "workbench/GoldFile.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace synthor::workbench {

namespace {

// The file's text; a file not made yet is empty, since the first record makes it.
bool readGoldText(const std::string& path, std::string& text, std::string& error) {
  if (Workspace::readFile(path, text, error)) return true;
  std::error_code failure;
  // A failed check counts as unreadable too, so that a file which may be there is not taken for an
  // empty one.
  if (std::filesystem::exists(path, failure) || failure) return false;
  text.clear();
  error.clear();
  return true;
}

}  // namespace

const api::GoldSentence* GoldTrees::find(const std::string& id, std::size_t number,
                                         std::string& problem) const {
  // Once the sentence and the file both have ids, an unknown id is an error; falling back to the
  // position could give another sentence's tree.
  if (!id.empty() && !byId.empty()) {
    auto found = byId.find(id);
    if (found != byId.end()) return &sentences[found->second];
    problem = "no gold tree with sent_id " + id;
    return nullptr;
  }
  if (number == 0 || number > sentences.size()) {
    problem = "no gold sentence at position " + std::to_string(number);
    return nullptr;
  }
  return &sentences[number - 1];
}

std::shared_ptr<const GoldTrees> GoldFile::trees() {
  std::lock_guard<std::mutex> lock(mutex_);
  return readLocked();
}

// The caller holds the mutex. An unreadable file gives a fresh result that is not kept, while a
// text that does not parse is kept with its error until it changes.
std::shared_ptr<const GoldTrees> GoldFile::readLocked() {
  std::string text, error;
  if (!readGoldText(path_, text, error)) {
    auto failed = std::make_shared<GoldTrees>();
    failed->error = error;
    return failed;
  }
  std::string version = Workspace::versionOf(text);
  if (last_ && last_->version == version) return last_;
  auto read = std::make_shared<GoldTrees>();
  read->version = std::move(version);
  try {
    read->sentences = api::readTrees(text);
  } catch (const api::TreeFileError& failure) {
    read->error = path_ + ", " + failure.what();
  }
  for (std::size_t i = 0; i < read->sentences.size(); ++i) {
    // emplace leaves an existing entry alone, so the first of several equal ids wins.
    if (!read->sentences[i].id.empty()) read->byId.emplace(read->sentences[i].id, i);
  }
  last_ = read;
  return read;
}

Workspace::Saved GoldFile::record(const api::Parse& parse, std::size_t tree,
                                  const std::vector<api::Decision>& decisions,
                                  const std::string& id, const std::string* base) {
  std::lock_guard<std::mutex> lock(mutex_);
  Workspace::Saved saved;
  std::string previous;
  if (!readGoldText(path_, previous, saved.error)) return saved;
  if (base && *base != Workspace::versionOf(previous)) {
    saved.outcome = Workspace::Saved::Outcome::kConflict;
    saved.version = Workspace::versionOf(previous);
    return saved;
  }
  // An empty file has nothing to copy; the flag then stays unset, and a later record makes the
  // backup.
  if (!backedUp_ && !previous.empty()) {
    saved.backup = Workspace::backUp(path_, previous, saved.error);
    // Without its backup the record is given up before anything is written.
    if (saved.backup.empty()) return saved;
    backedUp_ = true;
  }
  try {
    api::recordGoldTree(path_, parse, tree, decisions, id);
  } catch (const std::exception& failure) {
    saved.error = failure.what();
    return saved;
  }
  std::shared_ptr<const GoldTrees> now = readLocked();
  saved.outcome = Workspace::Saved::Outcome::kSaved;
  saved.version = now->version;
  return saved;
}

}  // namespace synthor::workbench
