/*
 * Prints a tree as one block of tab-separated lines and holds the escaping of columns in both
 * directions. writeExportBlock first works out each node's parent and each constituent's number,
 * then matches the sentence's words to the tree's leaves by position, and only then writes: words
 * first, constituents after. exportField and unescapeField form a pair that ExportReader.cc relies
 * on, so a change to one needs its counterpart in the other.
 */
#include "treebank/ExportWriter.h"

#include <cstdio>
#include <optional>

namespace synthor {

namespace {

constexpr std::size_t kFirstConstituent = 500;
const char kNone[] = "--";
// ExportReader.cc compares a constituent's label with this text to recognise a partial tree, so
// the two must stay equal.
const char kPartialRoot[] = "PARTIAL-TREE";

// The constituents' numbers, in the order of their lines: each after those under it, children
// left to right (a walk with a stack, so a deep tree costs no call stack).
std::vector<std::size_t> constituentsInOrder(const TreebankTree& tree) {
  // If node 0 stands over constituents 1 and 2, the order is 1, 2, 0, and they become #500, #501
  // and #502. Node 0 must be a constituent.
  std::vector<std::size_t> order;
  struct Visit {
    std::size_t node;
    std::size_t nextChild;
  };
  std::vector<Visit> stack{{0, 0}};
  while (!stack.empty()) {
    Visit& top = stack.back();
    const TreebankNode& node = tree.nodes[top.node];
    if (top.nextChild < node.children.size()) {
      // The child counter moves on before the push, which may reallocate the stack and leave `top`
      // dangling.
      const std::size_t child = node.children[top.nextChild++];
      if (!tree.nodes[child].word) stack.push_back({child, 0});
      continue;
    }
    order.push_back(top.node);
    stack.pop_back();
  }
  return order;
}

std::string secondPair(const TreebankNode& node) {
  // With one half filled, the other is written as "--", so the reader can tell which is which.
  if (node.function2.empty() && node.form2.empty()) return "";
  return "\t%% " + exportField(node.function2) + ":" + exportField(node.form2);
}

std::string morphology(const TreebankNode& word) {
  std::string joined = word.keptTags;
  // Blanks are replaced before escaping; afterwards they would already have become "\x20".
  for (char& c : joined) {
    if (c == ' ') c = '|';
  }
  return exportField(joined);
}

// A word line that began with "#" would read as a constituent's or a block's line.
std::string wordColumn(const std::string& wordForm) {
  std::string field = exportField(wordForm);
  // The field is at least "--", so index 0 exists. The word "#500" becomes "\x23500", and since
  // unescapeField takes exactly two digits after "\x", the rest stays text.
  if (field[0] == '#') field.replace(0, 1, "\\x23");
  return field;
}

void writeWord(std::ostream& out, const TreebankNode& word, bool inTree, std::size_t parent) {
  out << wordColumn(word.wordForm) << "\t" << exportField(word.baseForm) << "\t"
      << exportField(word.form) << "\t" << morphology(word) << "\t"
      << (inTree ? exportField(word.function) : kNone) << "\t" << parent << secondPair(word)
      << "\n";
}

void writeBosLine(std::ostream& out, const ExportBlock& block) {
  out << "#BOS " << block.number;
  for (std::size_t i = 0; i < block.comments.size(); ++i) {
    // Comments are written as they are; a caller must escape the values it puts in them.
    out << (i == 0 ? " %% " : "; ") << block.comments[i];
  }
  out << "\n";
}

}  // namespace

// block.tree must be set, as it is dereferenced at once. Words of the block that are not in the
// tree are still written, because the reader takes positions from the order of the lines.
void writeExportBlock(std::ostream& out, const ExportBlock& block) {
  const TreebankTree& tree = *block.tree;
  writeBosLine(out, block);
  std::vector<std::size_t> parentOf(tree.nodes.size(), 0);
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    for (std::size_t child : tree.nodes[i].children) parentOf[child] = i;
  }
  // An empty tree or a single word has no constituents, and the walk needs a constituent at node
  // 0.
  const std::vector<std::size_t> order = tree.nodes.empty() || tree.nodes[0].word
                                             ? std::vector<std::size_t>()
                                             : constituentsInOrder(tree);
  std::vector<std::size_t> numberOf(tree.nodes.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) numberOf[order[i]] = kFirstConstituent + i;
  // The tree's words by their position; the others hang from the virtual root.
  std::vector<std::optional<std::size_t>> leafAt(block.words.size());
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const TreebankNode& node = tree.nodes[i];
    // A leaf positioned beyond the block's words is left out rather than written past the end.
    if (node.word && node.position < leafAt.size()) leafAt[node.position] = i;
  }
  for (std::size_t at = 0; at < block.words.size(); ++at) {
    if (!leafAt[at]) {
      writeWord(out, block.words[at], false, 0);
      continue;
    }
    const std::size_t leaf = *leafAt[at];
    // The labels come from the tree's node, not from the block's word.
    writeWord(out, tree.nodes[leaf], true, leaf == 0 ? 0 : numberOf[parentOf[leaf]]);
  }
  for (std::size_t node : order) {
    const TreebankNode& constituent = tree.nodes[node];
    // A partial tree's root gives up its own label and function for the marker. Node 0 also needs
    // its parent written as 0 explicitly: parentOf holds 0 for it, which would make it its own
    // parent.
    const bool partialRoot = node == 0 && tree.partial;
    out << "#" << numberOf[node] << "\t" << kNone << "\t"
        << (partialRoot ? kPartialRoot : exportField(constituent.form)) << "\t" << kNone << "\t"
        << (partialRoot ? kNone : exportField(constituent.function)) << "\t"
        << (node == 0 ? 0 : numberOf[parentOf[node]]) << secondPair(constituent) << "\n";
  }
  out << "#EOS " << block.number << "\n";
}

std::string exportField(std::string_view text) {
  if (text.empty()) return kNone;
  if (text == kNone) return "\\x2D-";  // a text "--", not an empty column
  std::string field;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that the bytes of UTF-8 text from 0x80 up do not compare as negative and get
    // escaped as control characters.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // In "%%%" the first two are escaped and the last is not, giving "\x25\x25%", where no pair is
    // left.
    const bool comment = c == '%' && i + 1 < text.size() && text[i + 1] == '%';
    if (c == '\\') {
      field += "\\\\";
    } else if (c <= 0x20 || c == 0x7F || comment) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      field += hex;
    } else {
      field += static_cast<char>(c);
    }
  }
  return field;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<unsigned> hexNumber(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) {
    const int digit = hexValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

// Three bytes suffice, since the code point comes from four hex digits and is at most 0xFFFF. 0xE9
// takes the middle branch and gives the bytes C3 A9.
void appendUtf8(std::string& text, unsigned codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

std::string unescapeField(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (field[i] != '\\' || i + 1 == field.size()) {
      text += field[i];
      continue;
    }
    const char kind = field[i + 1];
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
    std::optional<unsigned> value;
    if (digits > 0 && i + 2 + digits <= field.size()) {
      value = hexNumber(field.substr(i + 2, digits));
    }
    if (kind == '\\') {
      text += '\\';
      ++i;
    } else if (value && kind == 'x') {
      text += static_cast<char>(*value);
      // Together with the loop's own step this passes the backslash, the letter and the digits: in
      // "\x2D-" the index goes from 0 to 4, the second dash.
      i += 1 + digits;
    } else if (value) {
      appendUtf8(text, *value);
      i += 1 + digits;
    } else {
      // An unknown or incomplete escape keeps its backslash, and the characters after it follow as
      // plain text.
      text += field[i];
    }
  }
  return text;
}

}  // namespace synthor
