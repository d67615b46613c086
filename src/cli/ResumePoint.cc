#include "cli/ResumePoint.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "input/WholeLines.h"

namespace synthor::cli {

namespace {

// The number after `prefix` at the start of `line`, when `line` is prefix, digits, `suffix`
// and anything; 0 otherwise.
std::size_t numberAfter(std::string_view line, std::string_view prefix, std::string_view suffix) {
  if (line.substr(0, prefix.size()) != prefix) return 0;
  std::size_t at = prefix.size(), number = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    number = number * 10 + static_cast<std::size_t>(line[at] - '0');
  }
  if (at == prefix.size() || line.substr(at, suffix.size()) != suffix) return 0;
  return number;
}

// Follows the lines of the file and keeps the start of the last record.
class RecordFinder {
 public:
  // The comment lines of a record begin with `comment`, and its header with `header`, "N, line L"
  // after it; JSON Lines have their number at the start of each.
  RecordFinder(bool jsonLines, std::string_view comment, std::string_view header)
      : jsonLines_(jsonLines), comment_(comment), header_(header) {}

  void take(std::string_view line) {
    const std::uint64_t start = offset_;
    offset_ += line.size();
    if (jsonLines_) {
      const std::size_t number = numberAfter(line, "{\"sentence\":", ",");
      if (number > 0) found(number, start);
      return;
    }
    const bool comment = line.substr(0, comment_.size()) == comment_;
    if (!comment) {
      commentsStart_ = offset_;
      return;
    }
    const std::size_t number = numberAfter(line, header_, ", line ");
    if (number > 0) {
      found(number, commentsStart_);
      commentsStart_ = offset_;
    }
  }

  // point_.sentence starts at 1, so only seen_ tells a found record from the default.
  bool any() const { return point_.sentence > 0 && seen_; }
  ResumePoint point() const { return point_; }

 private:
  void found(std::size_t number, std::uint64_t start) {
    point_.sentence = number;
    point_.cutAt = start;
    seen_ = true;
  }

  const bool jsonLines_;
  const std::string_view comment_;
  const std::string_view header_;
  std::uint64_t offset_ = 0;
  std::uint64_t commentsStart_ = 0;  // where the run of comment lines before this line began
  ResumePoint point_;
  bool seen_ = false;
};

}  // namespace

ResumePoint findResumePoint(int descriptor, TreeFormat format) {
  ResumePoint point;
  if (format == TreeFormat::kConllu) {
    point.error = "CoNLL-U output has no sentence numbers to resume from";
    return point;
  }
  if (format == TreeFormat::kCg) {
    point.error = "a cohort stream has no sentence numbers to resume from";
    return point;
  }
  const bool exportBlocks = format == TreeFormat::kExport;  // its records are "%%" lines
  RecordFinder finder(format == TreeFormat::kJson, exportBlocks ? "%%" : "#",
                      exportBlocks ? "%% sentence " : "# sentence ");
  std::vector<char> buffer(1 << 16);
  std::string partial;
  std::uint64_t size = 0;
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      point.error = std::strerror(errno);
      return point;
    }
    if (got == 0) break;
    size += static_cast<std::uint64_t>(got);
    forEachWholeLine(std::string_view(buffer.data(), static_cast<std::size_t>(got)), partial,
                     [&finder](std::string_view line) { finder.take(line); });
  }
  if (!partial.empty()) finder.take(partial);
  if (finder.any()) return finder.point();
  if (size > 0) point.error = "it holds no sentence record of a corpus run in this format";
  return point;
}

}  // namespace synthor::cli
