// Which sentences a corpus run's output holds whole, so that a run that stops or fails can say
// where it stopped, and cut a torn last block off a regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>

namespace synthor::cli {

struct WrittenSentence {
  std::size_t number = 0;  // 0: none yet
  std::size_t lastLine = 0;
  std::uint64_t end = 0;  // where its block ends, in the bytes the run put out
};

class WholeBlocks {
 public:
  // `descriptor` is the output; when it is a regular file, where the run's bytes begin in it
  // (its offset, or its end when it is open for appending) is taken now.
  explicit WholeBlocks(int descriptor);

  // A sentence's block was put out whole, ending after `end` bytes.
  void blockPut(std::size_t number, std::size_t lastLine, std::uint64_t end);
  // The system took the first `written` bytes: the blocks that end within them are whole.
  void taken(std::uint64_t written);
  const WrittenSentence& lastWhole() const { return whole_; }

  // On a regular file, cuts off whatever follows the last whole block; false when that failed
  // (errno set).
  bool cutTornBlock() const;

 private:
  int descriptor_;
  bool regularFile_ = false;
  std::uint64_t start_ = 0;
  WrittenSentence whole_;
  std::deque<WrittenSentence> waiting_;  // put out, not yet known to be taken
};

// "synthor: stopped after sentence N, line L", or "... before the first sentence".
void writeStoppedAt(std::ostream& errors, const WrittenSentence& last);

}  // namespace synthor::cli
