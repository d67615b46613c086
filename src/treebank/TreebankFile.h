// Reading trees back: a file as --format=export, --format=penn or --format=json writes it,
// recognised by its content, into treebank sentences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "treebank/TreebankTree.h"

namespace synthor {

enum class TreebankFormat { kExport, kPenn, kJson };

struct TreebankSentence {
  std::size_t number = 0;  // as its record names it (0 when it names none)
  std::string id;          // its sent_id, or empty
  // Every word of the sentence, positions their indexes, where the format lists them (export,
  // JSON); for Penn brackets, the leaves of its first tree.
  std::vector<TreebankNode> words;
  bool wordsListed = false;
  std::vector<TreebankTree> trees;  // split constituents joined
  std::vector<std::string> notes;   // its "%%" comment lines in an export file, without "%% "
};

struct TreebankFile {
  TreebankFormat format = TreebankFormat::kPenn;
  std::vector<TreebankSentence> sentences;
  std::string error;     // empty when the whole text was read
  std::size_t line = 0;  // where the error is, from 1
};

// Reads `text`: export when its first line that is not empty begins with "#BOS" or "%%", JSON
// when it begins with "{", else Penn brackets. A mistake stops the read with the sentences
// before it kept.
TreebankFile readTreebank(std::string_view text);

// Each format's reader, for a text known to be in it.
TreebankFile readExport(std::string_view text);
TreebankFile readPenn(std::string_view text);
TreebankFile readJsonTrees(std::string_view text);

// The lines of `text`, without their line ends ("\r\n" too), and the number of the first.
template <typename Take>
void forEachLine(std::string_view text, Take take) {
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!take(line, ++number)) return;
    start = end + 1;
  }
}

// "function:form" split at its first ":" (a label without one is all form).
void splitLabel(std::string_view label, std::string& function, std::string& form);

}  // namespace synthor
