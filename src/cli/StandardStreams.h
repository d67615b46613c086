// Standard output and standard error as streams that remember why a write failed.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <streambuf>
#include <vector>

namespace synthor::cli {

// Writes to a file descriptor, whole buffers at a time, retrying short writes. The first failed
// write is kept (its errno), and nothing more is written after it.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int descriptor, std::size_t bufferSize);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // 0 while every write succeeded, else the errno of the first that failed.
  int error() const { return error_; }
  // Whether the failure has been reported already, with what it cost.
  bool reported() const { return reported_; }
  void markReported() { reported_ = true; }

  // The bytes the system took, and the bytes put into the buffer (taken or still waiting).
  std::uint64_t written() const { return written_; }
  std::uint64_t put() const { return written_ + static_cast<std::uint64_t>(pptr() - pbase()); }

  // Called before each write to the descriptor, so that what must be on disk before these bytes
  // (a resume ledger's entries) goes first; empty for none.
  void beforeWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  bool drain();
  bool writeAll(const char* text, std::size_t count);

  int descriptor_;
  int error_ = 0;
  bool reported_ = false;
  std::uint64_t written_ = 0;
  std::vector<char> buffer_;
  std::function<void()> beforeWrite_;
};

// Descriptors 0 to 2 as the program finds them at start. A closed output descriptor is taken by
// a read-only /dev/null, so that no file the program opens lands on it and every write to it
// fails; returns 0, or the errno that makes standard input unusable.
int checkStandardDescriptors();

}  // namespace synthor::cli
