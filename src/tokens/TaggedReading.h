// A word's reading that keeps the tags the grammar does not match on, for the output formats.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "tokens/Token.h"

namespace synthor {

// Made by the cohort reader: its tags other than the form tag, the function tag and the "@#"
// tag, blank-separated in input order, travel with it to JSON and CoNLL-U. Matching and
// rewriting see a plain Token; copies made by rewriting are plain Tokens.
class TaggedReading : public Token {
 public:
  TaggedReading(StringPool& strings_, std::string_view function_, std::string_view form_,
                std::string_view function2_, std::string_view form2_, std::string_view wordForm_,
                std::string_view baseForm_, std::string keptTags_)
      : Token(strings_, function_, form_, function2_, form2_, wordForm_, baseForm_),
        keptTags(std::move(keptTags_)) {}

  const std::string keptTags;
};

// The kept tags of a reading the cohort reader made, or null for any other token.
inline const std::string* keptTagsOf(const Token& token) {
  const auto* tagged = dynamic_cast<const TaggedReading*>(&token);
  return tagged ? &tagged->keptTags : nullptr;
}

}  // namespace synthor
