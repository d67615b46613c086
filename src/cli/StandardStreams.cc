/*
 * Buffers stream output for a file descriptor, and checks descriptors 0 to 2 at start. Characters
 * gather until the buffer is full, a sync comes or the object is destroyed; drain() then empties
 * it through writeAll(), where the first error is kept and stops later writes.
 */
#include "cli/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace synthor::cli {

DescriptorBuffer::DescriptorBuffer(int descriptor, std::size_t bufferSize)
    : descriptor_(descriptor), buffer_(bufferSize > 0 ? bufferSize : 1) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() { drain(); }

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An eof argument asks for the drain alone; otherwise `c` now has room, as the buffer is never
  // smaller than one byte.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count) {
  const auto room = static_cast<std::streamsize>(epptr() - pptr());
  // With 96 bytes of room, a text of 96 is copied and fills the buffer; one of 97 is written
  // directly.
  if (count <= room) {
    std::memcpy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  // Longer than the room left: what is buffered goes first, then the text straight through.
  if (!drain() || !writeAll(text, static_cast<std::size_t>(count))) return 0;
  return count;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

bool DescriptorBuffer::drain() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  // `pending` is taken before this reset, which empties the buffer even if the write fails.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return writeAll(buffer_.data(), pending);
}

bool DescriptorBuffer::writeAll(const char* text, std::size_t count) {
  if (count > 0 && beforeWrite_) beforeWrite_();
  while (count > 0 && error_ == 0) {
    const ssize_t written = ::write(descriptor_, text, count);
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    if (written == 0) error_ = EIO;  // no progress and no reason: stop rather than spin
    text += written;
    count -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  return error_ == 0;
}

int checkStandardDescriptors() {
  int inputError = 0;
  // Upwards, so that with 0 and 2 closed the first open() gets 0 and the second 2.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    if (descriptor == 0) inputError = EBADF;
    // open() takes the lowest free descriptor, which is this one.
    if (::open("/dev/null", O_RDONLY) == -1 && descriptor == 0) inputError = errno;
  }
  return inputError;
}

}  // namespace synthor::cli
