// A word's reading that keeps the tags the grammar does not match on, for the output formats.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "tokens/Token.h"

namespace synthor {

// Made by the cohort reader: its tags other than the form tag, the function tag and the "@#"
// tag, blank-separated in input order, travel with it to JSON and CoNLL-U, and so do the static
// tags of its cohort. Matching and rewriting see a plain Token; copies made by rewriting are
// plain Tokens.
class TaggedReading : public Token {
 public:
  TaggedReading(StringPool& strings_, std::string_view function_, std::string_view form_,
                std::string_view function2_, std::string_view form2_, std::string_view wordForm_,
                std::string_view baseForm_, std::string keptTags_, std::string cohortTags_ = {})
      : Token(strings_, function_, form_, function2_, form2_, wordForm_, baseForm_),
        keptTags(std::move(keptTags_)),
        cohortTags(std::move(cohortTags_)) {}

  // A cohort reading is a word even when its word form begins with "$" ("<$>", "<$5>"): the
  // reader makes punctuation marks plain tokens.
  bool isPunctuation() const override { return false; }

  const std::string keptTags;
  const std::string cohortTags;
};

// The kept tags of a reading the cohort reader made, or null for any other token.
inline const std::string* keptTagsOf(const Token& token) {
  const auto* tagged = dynamic_cast<const TaggedReading*>(&token);
  return tagged ? &tagged->keptTags : nullptr;
}

// The static tags of the cohort a reading was read from, or null for any other token.
inline const std::string* cohortTagsOf(const Token& token) {
  const auto* tagged = dynamic_cast<const TaggedReading*>(&token);
  return tagged ? &tagged->cohortTags : nullptr;
}

}  // namespace synthor
