// Splitting a cohort stream into sentences as it arrives: at empty lines, at <s ...> and </s>
// markup, at a NUL byte and a <STREAMCMD:FLUSH> line (the flushes of apertium's -z and of CG-3),
// and after each cohort a delimiter names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "input/CohortLine.h"
#include "input/CorpusSplitter.h"

namespace synthor {

// A sentence begins at its first cohort (or stray reading) line and runs to the next empty
// line, <s ...>, </s>, NUL byte or <STREAMCMD:FLUSH> line, or to the next cohort line after a
// delimiter cohort: one whose "<word form>" is a delimiter, or one of whose readings (or static
// tags) holds a tag that is. Before it, lines that begin with "#" are its comments, and the id
// attribute of an <s ...> line becomes the comment "# sent_id = ID"; other lines before it
// (text, other markup, removed readings) are skipped. Within a sentence every line is the
// reader's.
class CohortSplitter {
 public:
  // `delimiters`: word forms written "<.>", and tags.
  explicit CohortSplitter(const std::vector<std::string>& delimiters = {});

  // Takes the next piece of the input, which may end anywhere, even inside a line.
  void feed(std::string_view bytes);
  // The input has ended: the line and sentence in progress are complete.
  void finish();

  // Moves the next complete sentence into `sentence`; false when there is none yet.
  bool next(CorpusSentence& sentence);
  // After finish(): the comment lines that no sentence followed.
  const std::string& trailingComments() const { return current_.comments; }
  // The bytes it holds of lines and sentences not handed out yet.
  std::size_t bytesHeld() const;

 private:
  void feedLines(std::string_view bytes);
  void takeLine(std::string_view line);
  void endSentence();
  bool isDelimiterTag(std::string_view tag) const;
  // Whether the cohort or reading line `text`, of the kind given, makes its cohort a delimiter.
  bool delimits(std::string_view text, CohortLineKind kind) const;

  std::string partialLine_;  // the start of a line whose end has not arrived yet
  CorpusSentence current_;
  std::deque<CorpusSentence> complete_;
  std::size_t lines_ = 0;
  std::uint64_t bytes_ = 0;  // in the lines taken
  std::size_t sentences_ = 0;
  std::vector<std::string> delimiterForms_;  // without their "< and >"
  std::vector<std::string> delimiterTags_;
  bool afterDelimiter_ = false;  // the cohort being read is a delimiter
};

}  // namespace synthor
