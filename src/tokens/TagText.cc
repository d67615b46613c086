/*
 * Writes a token's strings as text, appended to what the buffer already holds; both renderings
 * share the tag part and leave out empty strings together with their marks.
 */
#include "tokens/TagText.h"

namespace synthor {

namespace {

// The four tags, as every rendering begins.
void appendTags(const TagStrings& strings, std::string& text) {
  text += strings.function;
  if (!strings.form.empty()) text.append(":").append(strings.form);
  // Either second tag brings the underscore, so S:n with only form2 "f" gives "S:n_:f".
  if (!strings.function2.empty() || !strings.form2.empty()) text += "_";
  text += strings.function2;
  if (!strings.form2.empty()) text.append(":").append(strings.form2);
}

}  // namespace

void appendWordText(const TagStrings& strings, std::string& text) {
  appendTags(strings, text);
  if (!strings.baseForm.empty()) text.append("\"").append(strings.baseForm).append("\"");
  if (!strings.wordForm.empty()) text.append("'").append(strings.wordForm).append("'");
}

void appendGroupHead(const TagStrings& strings, std::string& text) {
  appendTags(strings, text);
  if (!strings.wordForm.empty()) text.append("\"").append(strings.wordForm).append("\"");
}

}  // namespace synthor
