/*
 * Loads and saves the workbench's files and converts a corpus between text and sentence entries. A
 * save reads the file's present text, compares its hash with the version the caller started from,
 * writes that text to a new numbered backup and only then overwrites the file. Saves of one
 * Workspace run one at a time under its mutex.
 */
#include "workbench/Workspace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace synthor::workbench {

namespace {

// "wbx" as the mode writes a file that must not be there yet, so that a backup never
// replaces another.
bool writeFile(const std::string& path, const std::string& text, std::string& error,
               const char* mode = "wb") {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose may change errno, so the reason for a short write is kept. fclose also flushes, so its
  // result counts too: a full disk may show only there.
  int savedErrno = errno;
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : savedErrno);
    return false;
  }
  return true;
}

// FILE.~N~ with N one past the highest of the backups there.
std::string nextBackup(const std::string& file) {
  std::filesystem::path path(file);
  std::string prefix = path.filename().string() + ".~";
  unsigned long highest = 0;
  std::error_code failure;
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.back() != '~') {
      continue;
    }
    std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 1);
    // At most nine digits, so that stoul cannot overflow; longer numbers are passed over.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
        number.size() > 9) {
      continue;
    }
    // Compared as numbers, and gaps are not filled: with ~2~ and ~10~ there, the next is ~11~.
    highest = std::max(highest, std::stoul(number));
  }
  return file + ".~" + std::to_string(highest + 1) + "~";
}

// Counts "\r" as blank, so that empty lines in a file with CRLF line ends still separate
// sentences.
bool isBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

std::vector<CorpusEntry> splitCorpus(const std::string& text) {
  std::vector<CorpusEntry> entries;
  CorpusEntry current;
  std::istringstream lines(text);
  std::string line;
  auto finish = [&] {
    // Comments with no words yet are kept across an empty line: "# a", "", "# b", "x" gives one
    // entry labelled "a b". Comments after the last sentence are dropped.
    if (current.text.empty()) return;
    if (current.label.empty()) current.label = "sentence " + std::to_string(entries.size() + 1);
    entries.push_back(std::move(current));
    current = CorpusEntry{};
  };
  while (std::getline(lines, line)) {
    if (isBlankLine(line)) {
      finish();
    } else if (current.text.empty() && line.rfind("# ", 0) == 0) {
      current.label += (current.label.empty() ? "" : " ") + line.substr(2);
      current.comments.push_back(line);
    } else {
      current.text += line + "\n";
    }
  }
  finish();
  return entries;
}

// Writes the comments, not the label, so a made-up "sentence N" does not enter the file.
std::string joinCorpus(const std::vector<CorpusEntry>& entries) {
  std::string text;
  for (const CorpusEntry& entry : entries) {
    if (!text.empty()) text += "\n";
    for (const std::string& comment : entry.comments) text += comment + "\n";
    text += entry.text;
    // Without this line end, the separator would only end the last word line and the two sentences
    // would merge.
    if (!entry.text.empty() && entry.text.back() != '\n') text += "\n";
  }
  return text;
}

bool Workspace::readFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  text = content.str();
  return true;
}

std::string Workspace::versionOf(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
  // Unsigned, because a negative char would be sign-extended and alter the hash's upper bits.
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

std::string Workspace::backUp(const std::string& file, const std::string& text,
                              std::string& error) {
  std::string backup = nextBackup(file);
  return writeFile(backup, text, error, "wbx") ? backup : std::string();
}

Workspace::Saved Workspace::save(const std::string& file, const std::string& text,
                                 const std::string* base) {
  // Held from the read to the last write: of two saves from the same base with different texts,
  // the second finds the first one's text and reports a conflict.
  std::lock_guard<std::mutex> lock(saving_);
  Saved saved;
  std::string previous;
  if (!readFile(file, previous, saved.error)) return saved;
  if (base && *base != versionOf(previous)) {
    saved.outcome = Saved::Outcome::kConflict;
    saved.version = versionOf(previous);
    return saved;
  }
  // Must succeed before the file is opened for writing, which empties it. Returning early leaves
  // the outcome at its default, kFailed.
  saved.backup = backUp(file, previous, saved.error);
  if (saved.backup.empty()) return saved;
  if (!writeFile(file, text, saved.error)) return saved;
  saved.outcome = Saved::Outcome::kSaved;
  saved.version = versionOf(text);
  return saved;
}

}  // namespace synthor::workbench
