// What the fuzz targets share: a stream that takes everything and keeps nothing, so that traces
// and trees are made and formatted in full without filling memory.
#pragma once

#include <ostream>
#include <streambuf>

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

}  // namespace synthor::fuzz
