// What a cohort stream's reading keeps besides the tags the grammar matches on, for the output
// formats.
#pragma once

#include <string>

#include "tokens/Token.h"

namespace synthor {

// Made by the cohort reader: its tags other than the form tag, the function tag and the "@#"
// tag, blank-separated in input order, travel with it to JSON and CoNLL-U, and so do the static
// tags of its cohort. Both are strings of the sentence's pool, reached through the token
// (TokenKind::taggedReading). Matching and rewriting see a plain token; copies made by
// rewriting are plain words.
struct TaggedReading {
  const std::string& keptTags;
  const std::string& cohortTags;
};

// What the cohort reader read with `token`, or null for any other token.
inline const TaggedReading* taggedReadingOf(const Token& token) {
  if (token.kind() != TokenKind::taggedReading) return nullptr;
  return static_cast<const TaggedReading*>(token.extra());
}

// The kept tags of a reading the cohort reader made, or null for any other token.
inline const std::string* keptTagsOf(const Token& token) {
  const TaggedReading* tagged = taggedReadingOf(token);
  return tagged ? &tagged->keptTags : nullptr;
}

// The static tags of the cohort a reading was read from, or null for any other token.
inline const std::string* cohortTagsOf(const Token& token) {
  const TaggedReading* tagged = taggedReadingOf(token);
  return tagged ? &tagged->cohortTags : nullptr;
}

}  // namespace synthor
