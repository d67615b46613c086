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
      // Grows by doubling, but never past the limit: once doubling would pass half of it, the
      // next step goes to the limit itself. (A string asked for less than twice its room takes
      // twice anyway: that step could take twice the limit.)
      std::size_t grown = std::max(2 * text.capacity(), before + want);
      if (grown > (limit + 1) / 2) grown = limit + 1;
      text.reserve(grown);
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
