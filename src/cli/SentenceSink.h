// Where the output of one sentence of a corpus goes while it is made: into memory, within a
// share of the run's memory for output that waits to be written, up to a size; past that,
// straight to the output once the sentence's turn has come, or nowhere.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

#include "base/MemoryPool.h"

namespace synthor::cli {

class SentenceSink : public std::streambuf {
 public:
  // Called once, when the text would grow past what the sink may hold: the stream to write the
  // rest to, after the text held so far (which it writes itself), or null to drop the rest.
  using Overflow = std::function<std::ostream*(const std::string& held)>;

  // Holds the text in `text` and its memory in `share`, at most `most` bytes (0: no
  // limit).
  SentenceSink(std::string& text, PoolShare& share, std::size_t most, Overflow overflow);
  SentenceSink(const SentenceSink&) = delete;
  SentenceSink& operator=(const SentenceSink&) = delete;

  // The text went over and the rest was dropped: the sentence must be written again.
  bool dropped() const { return dropped_; }
  // The text went over and the rest went straight to the output.
  bool passedOn() const { return target_ != nullptr; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;

 private:
  bool hold(std::size_t more);
  void goOver();

  std::string& text_;
  PoolShare& share_;
  const std::size_t most_;
  Overflow overflow_;
  std::ostream* target_ = nullptr;
  bool dropped_ = false;
};

}  // namespace synthor::cli
