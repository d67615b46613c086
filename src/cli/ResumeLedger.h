// What a corpus run's --output=FILE was made from, kept beside it in FILE.resume (DIR/.resume
// for --output-dir=DIR), so that --resume continues it only with the grammar and the input it
// was made from: the digest of the grammar file, the format, then a digest of each sentence's
// text as its block or file goes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace synthor::cli {

constexpr std::uint64_t kEmptyDigest = 14695981039346656037ull;

// A 64-bit FNV-1a digest, going on from `digest`: enough to tell one text from another that was
// given by mistake.
std::uint64_t textDigest(std::string_view text, std::uint64_t digest = kEmptyDigest);

// The digest of the grammar file's bytes; false (with the reason) when it cannot be read.
bool grammarDigest(const std::string& path, std::uint64_t& digest, std::string& error);

class ResumeLedger {
 public:
  ResumeLedger() = default;
  ~ResumeLedger();
  ResumeLedger(const ResumeLedger&) = delete;
  ResumeLedger& operator=(const ResumeLedger&) = delete;

  static std::string pathBeside(const std::string& output) { return output + ".resume"; }
  static std::string pathIn(const std::string& folder) { return folder + "/.resume"; }

  // A new ledger at `path` for a run from the first sentence; "" or why it cannot be written.
  std::string start(const std::string& path, std::uint64_t grammar, std::string_view format);

  // Reads the ledger of an output to be resumed at sentence `resumeFrom`: it must name the same
  // grammar and format and hold the digests of the sentences before that one. Nothing is
  // changed until continueAt() or appendAfter(). "" or why the output cannot be resumed.
  std::string load(const std::string& path, std::uint64_t grammar, std::string_view format,
                   std::size_t resumeFrom);
  // For a folder's ledger, where sentences are written in any order: goes on after the entries
  // there, when they name `grammar` and `format`, else begins anew. "" or why it cannot.
  std::string appendAfter(const std::string& path, std::uint64_t grammar, std::string_view format);
  // The digest of sentence `number` as the output holds it, or nothing when it holds none.
  const std::uint64_t* digestOf(std::size_t number) const;
  // Drops the entries from sentence `resumeFrom` on and opens the ledger for the rest.
  std::string continueAt();

  // Notes that sentence `number`'s block goes out now. The entry waits until flush(), which
  // must come before the block reaches the output, so that every block there has its entry.
  // Nothing without a ledger.
  void record(std::size_t number, std::uint64_t digest);
  void flush();

 private:
  std::string path_;
  int descriptor_ = -1;
  std::unordered_map<std::size_t, std::uint64_t> digests_;  // by sentence, the last entry's
  std::uint64_t keep_ = 0;  // the loaded ledger's bytes up to the resumed sentence
  bool failed_ = false;     // a write failed: no more entries are written
  std::string waiting_;     // entries not yet written
};

}  // namespace synthor::cli
