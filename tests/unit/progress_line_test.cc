// The text of the corpus mode's progress line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ProgressLine.h"

namespace synthor::testing {
namespace {

// Checks the progress text against a table of sentence counts, elapsed seconds and bytes done,
// where an input size of 0 means unknown.
struct ProgressCase {
  std::uint64_t sentences;
  double seconds;
  std::uint64_t bytesDone;
  std::uint64_t inputSize;
  const char* text;
};

TEST(ProgressLine, SaysRateAndWithAKnownSizeShareAndTimeLeft) {
  // 250 of 1000 bytes in 2 s leaves 750 at 125 a second, hence 0:06. With no bytes done no time
  // can be projected, and 2000 of 1000 stays at 100%.
  const std::vector<ProgressCase> cases = {
      {0, 0, 0, 0, "synthor: 0 sentences"},
      {1200, 0.5, 0, 0, "synthor: 1200 sentences, 2400 sentences/s"},
      {1000, 2, 250, 1000, "synthor: 1000 sentences, 500 sentences/s, 25%, 0:06 left"},
      {9000, 30, 1, 3, "synthor: 9000 sentences, 300 sentences/s, 33%, 1:00 left"},
      {10, 1, 0, 1000, "synthor: 10 sentences, 10 sentences/s, 0%"},
      {10, 1, 2000, 1000, "synthor: 10 sentences, 10 sentences/s, 100%, 0:00 left"},
  };
  for (const ProgressCase& c : cases) {
    EXPECT_EQ(cli::progressText(c.sentences, c.seconds, c.bytesDone, c.inputSize), c.text);
  }
}

}  // namespace
}  // namespace synthor::testing
