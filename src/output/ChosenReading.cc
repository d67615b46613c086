/*
 * Links a word's token in a tree back to the reading it stands for in the input, so that the tags
 * printed are those that were read. The choice narrows by base form and tags first and by function
 * last, and falls back to the first candidate at each stage.
 */
#include "output/ChosenReading.h"

#include <algorithm>
#include <optional>

#include "output/TreeShape.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"

namespace synthor {

std::string surfaceForm(const Token& word) {
  const std::string form = nodeWordForm(word);
  return word.isPunctuation() && !form.empty() && form[0] == '$' ? form.substr(1) : form;
}

const Token& chosenReading(const Token& word, const Token* tree,
                           const std::vector<const std::string*>& functions) {
  std::optional<ChildRange> readings = readingsOf(word);
  if (!readings || readings->empty()) return word;
  // A tree token that is itself a reading set settled on no reading, so the first stands for it.
  if (!tree || readingsOf(*tree)) return *readings->front();
  std::vector<const Token*> sameTags;
  for (const Token* reading : *readings) {
    if (reading->baseForm() == tree->baseForm() && reading->form() == tree->form() &&
        reading->function2() == tree->function2() && reading->form2() == tree->form2()) {
      sameTags.push_back(reading);
    }
  }
  if (sameTags.empty()) return *readings->front();
  // With readings SUBJ and ACC of equal tags, a tree token H under an ACC constituent fails on H
  // and then picks the ACC reading.
  std::vector<const std::string*> tried{&tree->function()};
  tried.insert(tried.end(), functions.begin(), functions.end());
  for (const std::string* function : tried) {
    for (const Token* reading : sameTags) {
      if (reading->function() == *function) return *reading;
    }
  }
  return *sameTags.front();
}

const TaggedReading* cohortReading(const Token& word, const Token& reading) {
  if (const TaggedReading* tagged = taggedReadingOf(reading)) return tagged;
  if (std::optional<ChildRange> readings = readingsOf(word)) {
    for (const Token* other : *readings) {
      const TaggedReading* tagged = taggedReadingOf(*other);
      if (tagged && other->baseForm() == reading.baseForm()) return tagged;
    }
  }
  return nullptr;
}

std::vector<std::string_view> tagsOf(std::string_view text) {
  std::vector<std::string_view> tags;
  for (std::size_t start = 0; start < text.size();) {
    // A missing blank counts as the end of the text, and runs of blanks yield no empty tag. The
    // views point into `text`, which must outlive them.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) tags.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return tags;
}

}  // namespace synthor
