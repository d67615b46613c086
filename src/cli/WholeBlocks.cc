/*
 * Keeps a queue of blocks put out and moves them to whole_ as the system takes their bytes, so
 * that a torn end can be cut off.
 */
#include "cli/WholeBlocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace synthor::cli {

WholeBlocks::WholeBlocks(int descriptor) : descriptor_(descriptor) {
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return;
  const int flags = ::fcntl(descriptor, F_GETFL);
  // In append mode writes go to the end of the file, whatever the current offset.
  const off_t at =
      (flags != -1 && (flags & O_APPEND)) ? status.st_size : ::lseek(descriptor, 0, SEEK_CUR);
  if (at < 0) return;
  regularFile_ = true;
  start_ = static_cast<std::uint64_t>(at);
}

void WholeBlocks::blockPut(std::size_t number, std::size_t lastLine, std::uint64_t end) {
  waiting_.push_back({number, lastLine, end});
}

void WholeBlocks::taken(std::uint64_t written) {
  // Needs blocks queued by rising end: with ends 100, 250 and 400 and 300 bytes written, 250
  // becomes the last whole one.
  while (!waiting_.empty() && waiting_.front().end <= written) {
    whole_ = waiting_.front();
    waiting_.pop_front();
  }
}

bool WholeBlocks::cutTornBlock() const {
  if (!regularFile_) return true;
  // With no whole block, end is 0 and the file returns to its length at start_.
  return ::ftruncate(descriptor_, static_cast<off_t>(start_ + whole_.end)) == 0;
}

void writeStoppedAt(std::ostream& errors, const WrittenSentence& last) {
  if (last.number == 0) {
    errors << "synthor: stopped before the first sentence\n";
  } else {
    errors << "synthor: stopped after sentence " << last.number << ", line " << last.lastLine
           << "\n";
  }
}

}  // namespace synthor::cli
