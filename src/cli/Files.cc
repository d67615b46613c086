#include "cli/Files.h"

#include <algorithm>
#include <cerrno>

namespace synthor::cli {

int readAll(std::FILE* file, std::string& text, std::size_t limit) {
  constexpr std::size_t kChunk = 1 << 16;
  for (;;) {
    const std::size_t before = text.size();
    // One byte past the limit tells a text of exactly `limit` bytes from a longer one.
    const std::size_t room = limit ? limit + 1 - before : kChunk;
    const std::size_t want = std::min(room, kChunk);
    if (limit && text.capacity() < before + want) {
      // Grows as a string would, but never past the limit.
      text.reserve(std::min(std::max(2 * text.capacity(), before + want), limit + 1));
    }
    text.resize(before + want);
    const std::size_t got = std::fread(&text[before], 1, want, file);
    text.resize(before + got);
    if (limit && text.size() > limit) {
      text.clear();
      text.shrink_to_fit();
      return kReadPastLimit;
    }
    if (got < want) break;
  }
  if (std::ferror(file)) return errno ? errno : EIO;
  return 0;
}

}  // namespace synthor::cli
