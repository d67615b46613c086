// The texts a token's strings render to: a word's, and a constituent's head.
#pragma once

#include <string>

#include "tokens/Token.h"

namespace synthor {

// A word's whole rendering: tags, base form and word form.
void appendWordText(const TagStrings& strings, std::string& text);
// A constituent's rendering up to its children: tags and word form, which hold no blank and no
// parenthesis.
void appendGroupHead(const TagStrings& strings, std::string& text);

}  // namespace synthor
