// The options that say how the words are written and how trees become dependencies:
// --input, --form-tag, --punctuation-tags and --heads. Each returns false, with the reason in
// `error`, when its value is not valid.
#pragma once

#include <string>
#include <string_view>

#include "cli/Options.h"

namespace synthor::cli {

bool applyInput(Options& options, std::string_view value, std::string& error);
bool applyFormTag(Options& options, std::string_view value, std::string& error);
bool applyPunctuationTags(Options& options, std::string_view value, std::string& error);
bool applyHeads(Options& options, std::string_view value, std::string& error);

}  // namespace synthor::cli
