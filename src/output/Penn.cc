/*
 * Writes each selected tree as nested brackets on one line. writeTree goes once through the flat
 * node list from shapeOf, with a stack of depths to know when a constituent closes, and passes
 * labels and words through pennEscape so that brackets or blanks inside them cannot be taken for
 * structure. When the selection is incomplete, the root label of each tree is replaced.
 */
#include "output/Penn.h"

#include <cstdio>
#include <vector>

#include "output/TreeShape.h"
#include "output/Utf8.h"
#include "tokens/SelectedTrees.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// The label of the root that holds the pieces of a partial parse: the tree line format's
// label has blanks, and bracket readers want one word.
const char kPartialRoot[] = "PARTIAL-TREE";

std::string hexEscape(char32_t codePoint) {
  char text[16];
  const char* pattern = codePoint < 0x80 ? "\\x%02X" : "\\u%04X";
  std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(codePoint));
  return text;
}

void writeTree(std::ostream& out, const Token& root, bool partial) {
  const TreeShape shape = shapeOf(root);
  std::vector<int> open;  // the depths of the constituents not yet closed
  for (const TreeNode& node : shape.nodes) {
    // A sibling or shallower node ends the constituents before it; a deeper one leaves the stack
    // alone and nests.
    while (!open.empty() && open.back() >= node.depth) {
      out << ")";
      open.pop_back();
    }
    if (node.depth > 0) out << " ";
    const bool partialRoot = partial && node.depth == 0;
    out << "(" << (partialRoot ? kPartialRoot : pennEscape(nodeLabel(*node.token)));
    if (node.word) {
      out << " " << pennEscape(nodeWordForm(*node.token)) << ")";
    } else {
      open.push_back(node.depth);
    }
  }
  out << std::string(open.size(), ')') << "\n";
}

}  // namespace

std::string pennEscape(std::string_view text) {
  if (text.empty()) return "-NONE-";
  std::string escaped;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    if (c.valid && c.codePoint == '(') {
      escaped += "-LRB-";
    } else if (c.valid && c.codePoint == ')') {
      escaped += "-RRB-";
    } else if (c.valid && c.codePoint == '\\') {
      escaped += "\\\\";
    } else if (c.valid &&
               (isWhiteSpace(c.codePoint) || c.codePoint < 0x20 || c.codePoint == 0x7F)) {
      escaped += hexEscape(c.codePoint);
    } else {
      // Malformed bytes also land here and are copied unchanged.
      escaped.append(text.substr(at, c.length));
    }
    at += c.length;
  }
  return escaped;
}

void writePenn(std::ostream& out, const TreeSelection& selection) {
  for (const Token* tree : selection.trees) writeTree(out, *tree, !selection.complete);
}

}  // namespace synthor
