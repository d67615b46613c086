// Cuts an HTTP/1.1 byte stream into whole messages, by their header block and Content-Length,
// and refuses what is past the caps before it is all read: a header block of too many lines
// or bytes, a body too large, a body sent in chunks.
#pragma once

#include <cstddef>
#include <string>

namespace synthor::workbench {

class MessageFramer {
 public:
  struct Caps {
    std::size_t headers = 100;           // header lines, the request or status line not counted
    std::size_t headerBytes = 32 << 10;  // the whole block
    std::size_t bodyBytes = 1 << 20;
  };
  explicit MessageFramer(Caps caps) : caps_(caps) {}

  void add(const char* bytes, std::size_t count) { buffer_.append(bytes, count); }
  // Whether part of a message is waiting for the rest.
  bool partial() const { return !buffer_.empty(); }

  enum class Found { kNeedMore, kMessage, kRefused };
  struct Next {
    Found found = Found::kNeedMore;
    std::string message;  // the whole message, when found
    int status = 0;       // when refused: the HTTP status to answer, and why
    std::string reason;
  };
  // Takes the next whole message out of what was added.
  Next next();

 private:
  Caps caps_;
  std::string buffer_;
};

}  // namespace synthor::workbench
