// What the fuzz targets share: a stream that takes everything and keeps nothing, so that traces
// and trees are made and formatted in full without filling memory, and a fixed grammar read
// once.
#pragma once

#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>

#include "api/SentenceParse.h"

namespace synthor::fuzz {

class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// An ostream that stays good however much is written to it.
class DiscardStream : public std::ostream {
 public:
  DiscardStream() : std::ostream(&buffer_) {}

 private:
  DiscardBuffer buffer_;
};

// `text`, a grammar that must read without errors; the fuzz run stops when it does not.
inline std::unique_ptr<Grammar> readFixedGrammar(const char* text) {
  DiscardStream out, errors;
  std::unique_ptr<Grammar> read = readGrammar(text, {}, out, errors);
  if (!read) std::abort();
  return read;
}

}  // namespace synthor::fuzz
