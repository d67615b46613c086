// A punctuation mark read from a cohort stream, which keeps its cohort as read.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/Token.h"

namespace synthor {

// To the grammar a mark is the line format's "$" token; the stream formats write its cohort
// back as read: its static tags and its readings (the base form in quotes and the tags), which
// the analyser's tags ("cm", "lpar", "sent clb") are part of.
class CohortMark : public Token {
 public:
  CohortMark(StringPool& strings_, std::string_view text, std::string cohortTags_,
             std::vector<std::string> readings_)
      : Token(strings_, "punc", "punc", "", "", text, text),
        cohortTags(std::move(cohortTags_)),
        readings(std::move(readings_)) {}

  const std::string cohortTags;
  const std::vector<std::string> readings;
};

}  // namespace synthor
