// The options that say how the words are written and how trees become dependencies:
// --input, --form-tag, --punctuation-tags, --delimiters and --heads. Each returns false, with the
// reason in `error`, when its value is not valid.
#pragma once

#include <string>
#include <string_view>

#include "cli/Options.h"

namespace synthor::cli {

bool applyInput(Options& options, std::string_view value, std::string& error);
// first, last, or (with --input=cohort) the word-class tags a reading's form tag is chosen from.
bool applyFormTag(Options& options, std::string_view value, std::string& error);
// Why `value` is no --form-tag.
std::string formTagError(std::string_view value);
// Once every option is read: why the options' --form-tag or --delimiters does not fit their
// input format (the line format takes first or last alone) or mode, or empty.
std::string readerOptionError(const Options& options);
// The cohort stream output takes its heads from --heads and writes a punctuation mark with the
// first of --punctuation-tags.
void settleCgOptions(Options& options);
// Word forms in "<...>" (which may hold commas) and tags, separated by commas.
bool applyDelimiters(Options& options, std::string_view value, std::string& error);
bool applyPunctuationTags(Options& options, std::string_view value, std::string& error);
bool applyHeads(Options& options, std::string_view value, std::string& error);

}  // namespace synthor::cli
