/*
 * Keeps a small text file beside the output that tells a resumed run whether the grammar, the
 * format and the sentences are still the same. Three header lines are followed by one line a
 * sentence, with its number and digest. A fresh run calls start; a resumed one calls load, then
 * continueAt to cut the file or appendAfter to add to it. After that, record only collects lines
 * in memory and flush writes them, so entries reach the disk when the caller decides.
 */
#include "cli/ResumeLedger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace synthor::cli {

namespace {

// load compares the header byte for byte, so changing this text makes existing ledgers unusable
// for --resume.
const char kHeader[] = "synthor resume ledger 1\n";

// Always 16 digits, with zeros in front (255 gives 00000000000000ff), plus one byte for the
// closing null.
std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string headerFor(std::uint64_t grammar, std::string_view format) {
  return std::string(kHeader) + "grammar " + hex(grammar) + "\nformat " + std::string(format) +
         "\n";
}

bool writeAll(int descriptor, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// "N DIGEST": false when the line is not one.
bool readEntry(const std::string& line, std::size_t& number, std::uint64_t& digest) {
  unsigned long long n = 0, d = 0;
  int used = 0;
  if (std::sscanf(line.c_str(), "%llu %16llx%n", &n, &d, &used) != 2) return false;
  // %n stores how many characters were read, so anything left over makes the line invalid: "3
  // 00000000000000ffx" uses 18 of its 19 characters.
  if (static_cast<std::size_t>(used) != line.size()) return false;
  number = static_cast<std::size_t>(n);
  digest = d;
  return true;
}

}  // namespace

std::uint64_t textDigest(std::string_view text, std::uint64_t digest) {
  for (const char c : text) {
    // Without the cast, a byte above 127 could be widened as a negative number and change the high
    // bits, and the digest would differ between platforms.
    digest ^= static_cast<unsigned char>(c);
    digest *= 1099511628211ull;
  }
  return digest;
}

bool grammarDigest(const std::string& path, std::uint64_t& digest, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  digest = kEmptyDigest;
  std::vector<char> buffer(1 << 16);
  // The last block is usually short, which makes read fail although bytes arrived; gcount() keeps
  // them. A file of 70000 bytes gives blocks of 65536 and 4464. As the digest is passed on from
  // block to block, the block size does not affect it.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    digest =
        textDigest(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())), digest);
    if (in.eof()) break;
  }
  if (in.bad()) {
    error = "a read failed";
    return false;
  }
  return true;
}

ResumeLedger::~ResumeLedger() {
  // Entries still waiting are written before the descriptor is closed; a failure at this point is
  // not reported.
  flush();
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string ResumeLedger::start(const std::string& path, std::uint64_t grammar,
                                std::string_view format) {
  path_ = path;
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor_ < 0) return std::strerror(errno);
  if (!writeAll(descriptor_, headerFor(grammar, format))) {
    failed_ = true;
    return std::strerror(errno);
  }
  return "";
}

std::string ResumeLedger::load(const std::string& path, std::uint64_t grammar,
                               std::string_view format, std::size_t resumeFrom) {
  path_ = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return path + ", which names the grammar and the input it was made from, cannot be read (" +
           std::strerror(errno) + ")";
  }
  const std::string header = headerFor(grammar, format);
  std::string line, read;
  for (int i = 0; i < 3 && std::getline(in, line); ++i) read += line + "\n";
  if (read.rfind(kHeader, 0) != 0) return path + " is not the ledger of a corpus run";
  if (read != header) {
    // When both format and grammar differ, the format is the one named.
    return read.find("\nformat " + std::string(format) + "\n") == std::string::npos
               ? "it was written in another format"
               : "it was made with another grammar";
  }
  keep_ = header.size();
  std::size_t number = 0, before = 0;  // `before`: entries 1, 2, ... below resumeFrom in a row
  std::uint64_t digest = 0;
  // eof() is set when the last line has no newline, which is how an entry cut short by a stop
  // looks; it is not used. Reading also ends at the first line that is no entry.
  while (std::getline(in, line) && !in.eof() && readEntry(line, number, digest)) {
    digests_[number] = digest;
    // With resumeFrom 4 and entries 1 to 4, before reaches 3 and keep_ covers the header and three
    // lines, so continueAt cuts entry 4, which the run will write again.
    if (number == before + 1 && number < resumeFrom) {
      ++before;
      keep_ += line.size() + 1;
    }
  }
  if (before + 1 < resumeFrom) {
    return path + " does not name the input of all the sentences the output holds";
  }
  return "";
}

std::string ResumeLedger::appendAfter(const std::string& path, std::uint64_t grammar,
                                      std::string_view format) {
  std::ifstream in(path, std::ios::binary);
  std::string read, line;
  for (int i = 0; in && i < 3 && std::getline(in, line); ++i) read += line + "\n";
  // A ledger that is missing or has another header is replaced, and its entries are lost.
  if (read != headerFor(grammar, format)) return start(path, grammar, format);
  path_ = path;
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  return descriptor_ < 0 ? std::strerror(errno) : "";
}

// Knows only the entries that load read; record does not add to them. Null means that the ledger
// has no entry for the sentence.
const std::uint64_t* ResumeLedger::digestOf(std::size_t number) const {
  const auto found = digests_.find(number);
  return found == digests_.end() ? nullptr : &found->second;
}

// Needs a load that succeeded, for path_ and keep_. It cuts the file, so it belongs after the
// skipped sentences have been checked.
std::string ResumeLedger::continueAt() {
  descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor_ < 0 || ::ftruncate(descriptor_, static_cast<off_t>(keep_)) != 0 ||
      ::lseek(descriptor_, 0, SEEK_END) < 0) {
    failed_ = true;
    return std::strerror(errno);
  }
  return "";
}

void ResumeLedger::record(std::size_t number, std::uint64_t digest) {
  // Without an open ledger, or after a failed write, this does nothing, so the caller can record
  // each sentence without asking first.
  if (descriptor_ < 0 || failed_) return;
  waiting_ += std::to_string(number) + " " + hex(digest) + "\n";
}

void ResumeLedger::flush() {
  if (waiting_.empty()) return;
  // After one failure nothing more is written: later entries would follow a gap, and load accepts
  // only an unbroken row.
  if (!failed_ && !writeAll(descriptor_, waiting_)) failed_ = true;
  waiting_.clear();
}

}  // namespace synthor::cli
