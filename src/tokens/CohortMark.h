// What a punctuation mark read from a cohort stream keeps of its cohort as read.
#pragma once

#include <cstddef>
#include <string>

#include "tokens/Token.h"

namespace synthor {

// To the grammar a mark is the line format's "$" token; the stream formats write its cohort
// back as read: its static tags and its readings (the base form in quotes and the tags), which
// the analyser's tags ("cm", "lpar", "sent clb") are part of. The strings are the sentence
// pool's and the list lies in the arena, reached through the token (TokenKind::cohortMark).
struct CohortMark {
  // The readings, in the order read.
  class Readings {
   public:
    Readings(const std::string* const* first, std::size_t count) : first_(first), count_(count) {}
    const std::string* const* begin() const { return first_; }
    const std::string* const* end() const { return first_ + count_; }
    bool empty() const { return count_ == 0; }

   private:
    const std::string* const* first_;
    std::size_t count_;
  };

  const std::string& cohortTags;
  const Readings readings;
};

// The cohort a mark was read with, or null for any other token.
inline const CohortMark* cohortMarkOf(const Token& token) {
  if (token.kind() != TokenKind::cohortMark) return nullptr;
  return static_cast<const CohortMark*>(token.extra());
}

}  // namespace synthor
