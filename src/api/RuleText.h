// A grammar statement's text as an editor shows it in one line.
#pragma once

#include <string>
#include <string_view>

namespace synthor::api {

// `source`, a piece of a grammar text, with its comments left out and every run of blanks made
// one space; quoted forms and "$" forms are kept as written.
std::string ruleText(std::string_view source);

}  // namespace synthor::api
