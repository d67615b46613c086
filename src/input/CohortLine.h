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
  kReading,  // begins with a blank or a tab, then a quoted base form closed on the line: a
             // reading, or a sub-reading of the one above
  kText,     // begins with a blank or a tab but is no reading: text, as CG-3 reads it
  kRemoved,  // begins with ";": a reading a disambiguator removed
  kOther,    // text, markup, comments
};

CohortLineKind cohortLineKind(std::string_view line);

// The line without its line end: the newline, and a carriage return before it.
std::string_view withoutLineEnd(std::string_view line);

// The columns a reading line is indented by, a tab reaching the next multiple of 8.
std::size_t indentationOf(std::string_view line);

// The word form of a cohort line: what stands between "< and the first >" followed by a blank,
// a tab or the line end; the cohort's static tags follow it, blank-separated, in `staticTags`.
// False when no >" ends the word form.
bool cohortWordForm(std::string_view line, std::string& wordForm, std::string& staticTags);

struct ReadingLine {
  std::string baseForm;
  std::vector<std::string_view> tags;  // in `line`, in order
  const char* error = nullptr;         // the message when the line is malformed
};

// A reading line after its indentation: "base form" and tags separated by blanks or tabs. The
// base form ends at the first double quote followed by a blank, a tab or the line end, so that
// it may hold double quotes itself ("""" is the base form of a double quote).
ReadingLine readingLine(std::string_view line);
// True when `line` (after its indentation) begins with a base form closed on it, as readingLine
// reads one: the line is a reading, not text.
bool baseFormCloses(std::string_view line);

// Tags CG-3 writes itself, which never hold a word's class: rule traces (a rule keyword, a colon
// and a line number, as SELECT:40, MAP:41:name), dependency tags (#1->0) and relation tags
// (ID:4, R:name:4).
bool isProcessorTag(std::string_view tag);

// The text of an <s ...> line's id attribute (double or single quotes), or empty.
std::string_view sentenceIdOf(std::string_view line);

// <s> or <s ...>: the start of a sentence; </s>: its end.
bool opensSentence(std::string_view line);
bool closesSentence(std::string_view line);
// <STREAMCMD:FLUSH>: CG-3's command to finish the window read so far.
bool isFlushCommand(std::string_view line);

}  // namespace synthor
