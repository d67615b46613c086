// The input reading a tree took for a word, as the dependency formats write it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace synthor {

struct TaggedReading;
class Token;

// The word form as read: a punctuation mark without the "$" that marks it in the input.
std::string surfaceForm(const Token& word);

// The input reading that the tree's token `tree` stands for: among an ambiguous word's readings
// the one with its base form and tags (its function too, when a reading has it: the readings
// CG-3 splits by mapping tag differ in it alone), else its first reading.
// `functions`, when given, are the functions to try after the tree token's own, in order (those
// of the constituents over it, the nearest first): a rule that rewrites a word's function often
// gives its constituent the function the word had.
const Token& chosenReading(const Token& word, const Token* tree,
                           const std::vector<const std::string*>& functions = {});

// The cohort reading `reading` is, or the one with its base form that a synonym derived it
// from; null for a word of the line format.
const TaggedReading* cohortReading(const Token& word, const Token& reading);

// Blank-separated tags, in order.
std::vector<std::string_view> tagsOf(std::string_view text);

}  // namespace synthor
