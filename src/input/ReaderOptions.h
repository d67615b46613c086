// How the analysed words are written, and which of a reading's tags is its form tag.
#pragma once

#include <string>
#include <vector>

namespace synthor {

enum class InputFormat {
  kLine,    // one word a line: word form, then readings of a quoted base form and tags
  kCohort,  // a "<word form>" line, then one indented line a reading
};

// Which plain tag of a reading is its form tag when there are several.
enum class FormTag {
  kReaderDefault,  // last for the line format, first for the cohort format
  kFirst,
  kLast,
};

struct ReaderOptions {
  InputFormat format = InputFormat::kLine;
  FormTag formTag = FormTag::kReaderDefault;
  // In the cohort format, when not empty: the form tag is the first of a reading's tags in this
  // list (its word classes), and a reading without one has an empty form.
  std::vector<std::string> formTags;
  // In the cohort format, a reading with one of these tags makes its word punctuation.
  std::vector<std::string> punctuationTags{"PU", "PUNCT"};
  // In the cohort format's corpus mode: a sentence ends after each cohort with one of these
  // word forms (written "<.>") or tags.
  std::vector<std::string> delimiters;
};

// True when a reading in `format` takes its first plain tag as its form tag.
inline bool formTagIsFirst(const ReaderOptions& options) {
  if (options.formTag == FormTag::kReaderDefault) return options.format == InputFormat::kCohort;
  return options.formTag == FormTag::kFirst;
}

}  // namespace synthor
