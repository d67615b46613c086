// The id a sentence's comment lines give it.
#pragma once

#include <string>
#include <string_view>

namespace synthor {

// The value of the first "# sent_id = " line of `comments` (lines each ended by a newline, as
// a corpus sentence keeps them), its blanks at the ends trimmed; empty when there is none.
std::string sentenceIdIn(std::string_view comments);

}  // namespace synthor
