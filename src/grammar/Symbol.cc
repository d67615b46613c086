/*
 * Renders symbols and their tag fields as text and answers short questions about them. The
 * toString methods hand an empty string to appendTo, which only adds at the end, so nested parts
 * share one string and a separator that nothing followed can be cut off again. Fields and tag sets
 * are reached through pointers that are not checked for null.
 */
#include "grammar/Symbol.h"

namespace synthor {

namespace {
// first() returns a reference, so its answer for an empty field has to outlive the call.
const std::string kNoTag;
}  // namespace

TagField::TagField(TagSet* tags_, std::string rewriter_)
    : tags(tags_), rewriter(std::move(rewriter_)) {}

const std::string& TagField::first() const { return tags->empty() ? kNoTag : *tags->begin(); }

bool TagField::contains(const std::string& tag) const { return tags->count(tag) != 0; }

std::string TagField::toString() const {
  std::string text;
  appendTo(text);
  return text;
}

void TagField::appendTo(std::string& text) const {
  appendTags(text, *tags);
  if (!rewriter.empty()) text.append("[->").append(rewriter).append("]");
}

bool TagField::isEmpty() const { return tags->empty() && rewriter.empty(); }

Symbol::Symbol(TagField* function_, TagField* form_, TagField* function2_, TagField* form2_,
               TagField* wordForms_, TagField* baseForms_)
    : function(function_),
      form(form_),
      function2(function2_),
      form2(form2_),
      wordForms(wordForms_),
      baseForms(baseForms_) {}

std::string Symbol::toString() const {
  std::string text;
  appendTo(text);
  return text;
}

namespace {

// Appends `before`, the field's text and `after`, or nothing when the field's text is empty.
void appendField(std::string& text, const TagField& field, const char* before, const char* after) {
  if (field.tags->empty() && field.rewriter.empty()) return;  // most fields
  const std::size_t start = text.size();
  text.append(before);
  const std::size_t mark = text.size();
  field.appendTo(text);
  // A field whose one tag is the empty string gets past the check above yet adds no text; the
  // opening mark is then taken back.
  if (text.size() == mark) {
    text.resize(start);
  } else {
    text.append(after);
  }
}

}  // namespace

void Symbol::appendTo(std::string& text) const {
  function->appendTo(text);
  appendField(text, *form, ":", "");
  // "_" stands only before a second pair whose text is not empty.
  const std::size_t underscore = text.size();
  text.append("_");
  function2->appendTo(text);
  appendField(text, *form2, ":", "");
  // Function A and form b alone give "A:b_", cut back to "A:b"; with second function C the text
  // stays "A:b_C".
  if (text.size() == underscore + 1) text.resize(underscore);
  appendField(text, *baseForms, "\"", "\"");
  appendField(text, *wordForms, "'", "'");
}

// Rewriters on the two quoted fields are not looked at.
bool Symbol::rewrites() const {
  return !function->rewriter.empty() || !form->rewriter.empty() || !function2->rewriter.empty() ||
         !form2->rewriter.empty();
}

bool Symbol::isEmpty() const {
  return function->isEmpty() && form->isEmpty() && function2->isEmpty() && form2->isEmpty() &&
         wordForms->isEmpty() && baseForms->isEmpty();
}

bool Symbol::isPunctuation() const {
  // Only the first word form in the set's order decides; with no word forms the text is empty, and
  // the check below keeps index 0 from being read.
  const std::string& smallest = wordForms->first();
  return !smallest.empty() && smallest[0] == '$';
}

std::string stringify(const TagSet& tags) {
  std::string text;
  appendTags(text, tags);
  return text;
}

void appendTags(std::string& text, const TagSet& tags) {
  if (tags.size() == 1) {
    text.append(*tags.begin());
    return;
  }
  // The first tag is preceded by the brace and later ones by a comma: a and b give "{a,b}", a lone
  // tag stands bare, and an empty set adds nothing.
  const char* separator = "{";
  for (const std::string& tag : tags) text.append(separator).append(tag), separator = ",";
  if (!tags.empty()) text.append("}");
}

}  // namespace synthor
