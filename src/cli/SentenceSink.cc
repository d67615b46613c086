/*
 * Collects a sentence's output in a small buffer and passes it on in pieces through drain() to
 * put(), which appends it to the text, writes it to the target stream or drops it. The change from
 * holding to one of the other two happens once, in goOver(), and is never undone.
 */
#include "cli/SentenceSink.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace synthor::cli {

SentenceSink::SentenceSink(std::string& text, PoolShare& share, std::size_t most, Overflow overflow)
    : text_(text), share_(share), most_(most), overflow_(std::move(overflow)) {
  setp(buffer_, buffer_ + kBufferSize);
}

SentenceSink::int_type SentenceSink::overflow(int_type c) {
  drain();
  // An end-of-file argument asks only for room, so there is no character to store.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize SentenceSink::xsputn(const char* text, std::streamsize count) {
  const auto size = static_cast<std::size_t>(count);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(size));
    return count;
  }
  // The buffer is empty after this, so anything shorter than kBufferSize fits.
  drain();
  if (size >= kBufferSize) {
    put(text, size);
  } else {
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(size));
  }
  return count;
}

int SentenceSink::sync() {
  drain();
  return 0;
}

void SentenceSink::finish() {
  // Cleared first, so that put() cannot throw Dropped here.
  stop_ = false;
  drain();
}

void SentenceSink::drain() {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  // Reset before put(), which may throw: a later drain() must not hand on the same bytes again.
  setp(buffer_, buffer_ + kBufferSize);
  if (size > 0) put(buffer_, size);
}

void SentenceSink::put(const char* text, std::size_t size) {
  if (!target_ && !dropped_ && !hold(size)) goOver();
  if (dropped_ && stop_) throw Dropped();
  if (target_) {
    target_->write(text, static_cast<std::streamsize>(size));
  } else if (!dropped_) {
    text_.append(text, size);
  }
}

// Grows the text's room as a string would, never past `most_`, and only with the pool's leave.
bool SentenceSink::hold(std::size_t more) {
  const std::size_t needed = text_.size() + more;
  if (most_ && needed > most_) return false;
  if (needed <= text_.capacity()) return true;
  // With capacity 1000, 1500 bytes needed and a limit of 1800, room is 2000, cut to 1800; if the
  // pool refuses that, 1500 is tried.
  std::size_t room = std::max(needed, 2 * text_.capacity());
  if (most_) room = std::min(room, most_);
  if (!share_.cover(room) && !share_.cover(needed)) return false;
  text_.reserve(share_.held() >= room ? room : needed);
  return true;
}

void SentenceSink::goOver() {
  // The callback reads the held text, so the text is cleared only afterwards.
  target_ = overflow_ ? overflow_(text_) : nullptr;
  dropped_ = target_ == nullptr;
  text_.clear();
  text_.shrink_to_fit();
  share_.release();
}

}  // namespace synthor::cli
