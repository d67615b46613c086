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

  // Thrown by a write past what the sink may hold, once stopWhenDropped was called and when
  // there is no stream to hand the rest to.
  struct Dropped {};
  // From now on, a write that would be dropped throws Dropped instead: the writer stops there.
  // (The stream it writes through rethrows it when its exceptions include badbit.)
  void stopWhenDropped() { stop_ = true; }

  // Hands on what waits in the sink's small buffer; call it before reading the text, the
  // dropped() or the passedOn(). Never throws Dropped.
  void finish();

  // The text went over and the rest was dropped: the sentence must be written again.
  bool dropped() const { return dropped_; }
  // The text went over and the rest went straight to the output.
  bool passedOn() const { return target_ != nullptr; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;

  // Hands the buffer's bytes on and empties it.
  void drain();
  void put(const char* text, std::size_t size);
  bool hold(std::size_t more);
  void goOver();

  std::string& text_;
  PoolShare& share_;
  const std::size_t most_;
  Overflow overflow_;
  std::ostream* target_ = nullptr;
  bool dropped_ = false;
  bool stop_ = false;
  // Writers put a character at a time: they go here first, a few thousand at a time on.
  char buffer_[kBufferSize];
};

}  // namespace synthor::cli
