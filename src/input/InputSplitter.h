// Splitting a corpus into sentences by the rules of its input format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/CohortSplitter.h"
#include "input/CorpusSplitter.h"
#include "input/ReaderOptions.h"

namespace synthor {

// Holds a splitter for each format but drives just one, picked at construction, so callers need
// not know which rules apply. After the last feed(), call finish() and then drain next() until it
// returns false.
class InputSplitter {
 public:
  explicit InputSplitter(InputFormat format, const std::vector<std::string>& delimiters = {})
      : cohort_(format == InputFormat::kCohort), cohorts_(delimiters) {}

  void feed(std::string_view bytes) { cohort_ ? cohorts_.feed(bytes) : lines_.feed(bytes); }
  void finish() { cohort_ ? cohorts_.finish() : lines_.finish(); }
  bool next(CorpusSentence& sentence) {
    return cohort_ ? cohorts_.next(sentence) : lines_.next(sentence);
  }
  std::size_t bytesHeld() const { return cohort_ ? cohorts_.bytesHeld() : lines_.bytesHeld(); }
  const std::string& trailingComments() const {
    return cohort_ ? cohorts_.trailingComments() : lines_.trailingComments();
  }

 private:
  // Fixed for the object's life, since switching midway would strand partial lines and queued
  // sentences in the other splitter.
  const bool cohort_;
  CorpusSplitter lines_;
  CohortSplitter cohorts_;
};

}  // namespace synthor
