#include "cli/Files.h"

#include <cerrno>

namespace synthor::cli {

int readAll(std::FILE* file, std::string& text) {
  constexpr std::size_t kChunk = 1 << 16;
  for (;;) {
    const std::size_t before = text.size();
    text.resize(before + kChunk);
    const std::size_t got = std::fread(&text[before], 1, kChunk, file);
    text.resize(before + got);
    if (got < kChunk) break;
  }
  if (std::ferror(file)) return errno ? errno : EIO;
  return 0;
}

}  // namespace synthor::cli
