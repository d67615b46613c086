// The lines of a cohort stream, one at a time: what kind each is and what it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

enum class CohortLineKind {
  kEmpty,    // nothing, or only blanks and tabs
  kCohort,   // begins with "<: a word form
  kReading,  // begins with a blank or a tab: a reading, or a sub-reading of the one above
  kRemoved,  // begins with ";": a reading a disambiguator removed
  kOther,    // text, markup, comments
};

CohortLineKind cohortLineKind(std::string_view line);

// The line without its line end: the newline, and a carriage return before it.
std::string_view withoutLineEnd(std::string_view line);

// The columns a reading line is indented by, a tab reaching the next multiple of 8.
std::size_t indentationOf(std::string_view line);

// The word form of a cohort line: what stands between "< and the >" that ends the line (blanks
// and tabs after it allowed). False when the line does not end so.
bool cohortWordForm(std::string_view line, std::string& wordForm);

struct ReadingLine {
  std::string baseForm;
  std::vector<std::string_view> tags;  // in `line`, in order
  const char* error = nullptr;         // the message when the line is malformed
};

// A reading line after its indentation: "base form" and tags separated by blanks or tabs. The
// base form ends at the first double quote followed by a blank, a tab or the line end, so that
// it may hold double quotes itself ("""" is the base form of a double quote).
ReadingLine readingLine(std::string_view line);

// The text of an <s ...> line's id attribute (double or single quotes), or empty.
std::string_view sentenceIdOf(std::string_view line);

// <s> or <s ...>: the start of a sentence; </s>: its end.
bool opensSentence(std::string_view line);
bool closesSentence(std::string_view line);

}  // namespace synthor
