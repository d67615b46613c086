// The entry point of the generated grammar parser (parser.y with scanner.l).
#pragma once

#include <string_view>

namespace synthor {

class GrammarReader;

// Scans and parses `text`, building into the reader's grammar; false on an error, which has
// been reported through the reader.
bool parseGrammarText(GrammarReader& reader, std::string_view text);

}  // namespace synthor
