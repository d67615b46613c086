// Writing one sentence's trees in the format the user chose. Corpus mode calls this once per
// sentence.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace synthor {

class Token;
struct TreeSelection;

enum class TreeFormat {
  kDefault,  // the tree line format (Dorva)
  kPenn,     // Penn-style brackets, one tree a line
  kJson,     // one JSON document, on one line
  kSvg,      // one SVG document with the trees one under another
  kText,     // a drawing for the terminal
};

// The format called `name` ("default", "penn", "json", "svg", "text"), or false.
bool treeFormatNamed(std::string_view name, TreeFormat& format);

struct TreeOutput {
  TreeFormat format = TreeFormat::kDefault;
  bool ascii = false;  // text drawings in plain ASCII instead of box-drawing characters
  int width = 80;      // columns a text drawing may take before it turns vertical
};

// Writes the trees of one sentence. `words` are the sentence's input tokens in order (see
// SentenceParse::words); only the JSON format reads them.
void writeSentenceTrees(std::ostream& out, const TreeOutput& output,
                        const std::vector<Token*>& words, const TreeSelection& selection);

}  // namespace synthor
