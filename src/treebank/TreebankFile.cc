/*
 * Picks a treebank reader from the start of the first line that is not blank, and splits labels
 * into function and form.
 */
#include "treebank/TreebankFile.h"

namespace synthor {

void splitLabel(std::string_view label, std::string& function, std::string& form) {
  const std::size_t colon = label.find(':');
  // "P:V:x" gives function "P" and form "V:x", as later colons stay in the form.
  if (colon == std::string_view::npos) {
    function.clear();
    form = std::string(label);
    return;
  }
  function = std::string(label.substr(0, colon));
  form = std::string(label.substr(colon + 1));
}

TreebankFile readTreebank(std::string_view text) {
  std::string_view first;
  forEachLine(text, [&first](std::string_view line, std::size_t) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
    first = line.substr(line.find_first_not_of(" \t"));
    return false;
  });
  // A text without such a line leaves `first` empty and goes to the Penn reader.
  if (first.rfind("#BOS", 0) == 0 || first.rfind("%%", 0) == 0) return readExport(text);
  if (first.rfind("{", 0) == 0) return readJsonTrees(text);
  return readPenn(text);
}

}  // namespace synthor
