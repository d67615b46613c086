#include "grammar/Symbol.h"

namespace synthor {

namespace {
const std::string kNoTag;
}  // namespace

TagField::TagField(TagSet* tags_, std::string rewriter_)
    : tags(tags_), rewriter(std::move(rewriter_)) {}

const std::string& TagField::first() const { return tags->empty() ? kNoTag : *tags->begin(); }

bool TagField::contains(const std::string& tag) const { return tags->count(tag) != 0; }

std::string TagField::toString() const {
  std::string text = stringify(*tags);
  if (!rewriter.empty()) text += "[->" + rewriter + "]";
  return text;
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
  const std::string functionText = function->toString();
  const std::string formText = form->toString();
  const std::string function2Text = function2->toString();
  const std::string form2Text = form2->toString();
  const std::string baseText = baseForms->toString();
  const std::string wordText = wordForms->toString();

  std::string text = functionText;
  if (!formText.empty()) text += ":" + formText;
  if (!function2Text.empty() || !form2Text.empty()) text += "_";
  text += function2Text;
  if (!form2Text.empty()) text += ":" + form2Text;
  if (!baseText.empty()) text += "\"" + baseText + "\"";
  if (!wordText.empty()) text += "'" + wordText + "'";
  return text;
}

bool Symbol::rewrites() const {
  return !function->rewriter.empty() || !form->rewriter.empty() || !function2->rewriter.empty() ||
         !form2->rewriter.empty();
}

bool Symbol::isEmpty() const {
  return function->isEmpty() && form->isEmpty() && function2->isEmpty() && form2->isEmpty() &&
         wordForms->isEmpty() && baseForms->isEmpty();
}

bool Symbol::isPunctuation() const {
  const std::string& smallest = wordForms->first();
  return !smallest.empty() && smallest[0] == '$';
}

std::string stringify(const TagSet& tags) {
  if (tags.empty()) return "";
  if (tags.size() == 1) return *tags.begin();
  std::string text;
  for (const std::string& tag : tags) text += (text.empty() ? "{" : ",") + tag;
  return text + "}";
}

}  // namespace synthor
