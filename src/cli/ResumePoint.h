// Where an interrupted corpus run's output file is continued: the start of its last record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "output/TreeFormat.h"

namespace synthor::cli {

struct ResumePoint {
  std::uint64_t cutAt = 0;   // the file is cut here and continued
  std::size_t sentence = 1;  // the first sentence to parse again
  std::string error;         // why the file cannot be continued; empty when it can
};

// Reads the output file open on `descriptor`, written by a corpus run in `format`. The last
// record in it may be torn, so it is cut off and its sentence parsed again: for JSON Lines the
// last line that begins with {"sentence":N, for the formats with headers the comment lines
// before the last "# sentence N, line L" header. An empty file starts from the first sentence;
// a file with no record is no output of such a run, and is left alone.
ResumePoint findResumePoint(int descriptor, TreeFormat format);

}  // namespace synthor::cli
