#include "output/Svg.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/Budget.h"
#include "output/SentenceNotes.h"
#include "output/TreeLayout.h"
#include "output/TreeOutput.h"
#include "output/TreeShape.h"
#include "output/Utf8.h"
#include "tokens/SelectedTrees.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// Sizes in pixels. Text is set in the viewer's monospace font, whose characters are about
// 0.6 em wide; the boxes leave room for wider ones.
constexpr int kCharWidth = 9;
constexpr int kGap = 18;        // between neighbouring boxes
constexpr int kBoxPadding = 5;  // around a label inside its box
constexpr int kBoxHeight = 22;
constexpr int kRowHeight = 56;  // from one row of boxes to the next
constexpr int kMargin = 20;
constexpr int kTitleHeight = 28;  // the "A1" line over each tree
constexpr int kWordDrop = 34;     // from the bottom row of boxes down to the words
constexpr int kNoteHeight = 24;   // a line that says what went wrong with the sentence

const char kStyle[] =
    "<style>"
    "text{font-family:monospace;font-size:14px;fill:#000}"
    ".title{font-weight:bold}"
    ".node rect{fill:#eef3fb;stroke:#4a6fa5;stroke-width:1}"
    ".word rect{fill:#f4f4f4;stroke:#888;stroke-width:1}"
    ".piece rect{fill:#fde8c8;stroke:#c0600a;stroke-width:1.5;stroke-dasharray:4 3}"
    ".edge{stroke:#555;stroke-width:1;fill:none}"
    ".link{stroke:#c0600a;stroke-width:1.5;stroke-dasharray:4 3;fill:none}"
    ".stem{stroke:#aaa;stroke-width:1;stroke-dasharray:2 2}"
    ".form{font-style:italic}"
    "</style>\n";

std::int64_t measure(const std::string& text) {
  return displayWidth(text) * kCharWidth + 2 * kBoxPadding;
}

struct Drawing {
  TreeShape shape;
  std::vector<std::string> labels;
  std::vector<std::string> wordForms;
  TreeLayout layout;
  std::int64_t height = 0;
};

Drawing drawingOf(const Token& root) {
  Drawing drawing;
  drawing.shape = shapeOf(root);
  for (const TreeNode& node : drawing.shape.nodes) {
    drawing.labels.push_back(nodeLabel(*node.token));
    drawing.wordForms.push_back(node.word ? nodeWordForm(*node.token) : "");
  }
  drawing.layout = layOut(drawing.shape, drawing.labels, drawing.wordForms, measure, kGap, false);
  drawing.height = kTitleHeight + std::int64_t{drawing.layout.wordRow} * kRowHeight + kBoxHeight +
                   kWordDrop + kMargin;
  return drawing;
}

// Boxes stand at their depth and the words under the deepest row, so that the line from a
// word's box down to its word crosses nothing.
std::int64_t boxTop(const NodePlace& place) {
  return kTitleHeight + std::int64_t{place.row} * kRowHeight;
}

void writeBox(std::ostream& out, const NodePlace& place, const std::string& label,
              const char* kind) {
  const std::int64_t width = measure(label);
  out << "<g class=\"" << kind << "\"><rect x=\"" << place.center - width / 2 << "\" y=\""
      << boxTop(place) << "\" width=\"" << width << "\" height=\"" << kBoxHeight
      << "\" rx=\"4\"/><text x=\"" << place.center << "\" y=\"" << boxTop(place) + 16
      << "\" text-anchor=\"middle\">" << xmlText(label) << "</text></g>\n";
}

void writeLine(std::ostream& out, std::int64_t x1, std::int64_t y1, std::int64_t x2,
               std::int64_t y2) {
  out << "<line class=\"edge\" x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\""
      << y2 << "\"/>\n";
}

// A dashed arc under the boxes of two pieces of one discontinuous constituent.
void writeLink(std::ostream& out, const NodePlace& from, const NodePlace& to) {
  const std::int64_t y1 = boxTop(from) + kBoxHeight, y2 = boxTop(to) + kBoxHeight;
  const std::int64_t dip = std::max(y1, y2) + kRowHeight / 3;
  out << "<path class=\"link\" d=\"M" << from.center << " " << y1 << " C" << from.center << " "
      << dip << " " << to.center << " " << dip << " " << to.center << " " << y2 << "\"/>\n";
}

// Pairs each opening piece with the next sibling that continues it, as the parser does.
void writeLinks(std::ostream& out, const Drawing& drawing, const TreeNode& node) {
  for (std::size_t a = 0; a < node.children.size(); ++a) {
    const Token& opener = *drawing.shape.nodes[node.children[a]].token;
    if (opener.form().empty() || opener.form().back() != '-') continue;
    const std::string base =
        opener.function().rfind('-', 0) == 0 ? opener.function().substr(1) : opener.function();
    const std::string form = opener.form().substr(0, opener.form().size() - 1);
    for (std::size_t b = a + 1; b < node.children.size(); ++b) {
      const Token& piece = *drawing.shape.nodes[node.children[b]].token;
      if (piece.function() != "-" + base || piece.form().rfind(form, 0) != 0) continue;
      if (piece.form() != form && piece.form() != form + "-") continue;
      writeLink(out, drawing.layout.places[node.children[a]],
                drawing.layout.places[node.children[b]]);
      break;
    }
  }
}

void writeNode(std::ostream& out, const Drawing& drawing, std::size_t i) {
  const TreeNode& node = drawing.shape.nodes[i];
  const NodePlace& place = drawing.layout.places[i];
  for (std::size_t child : node.children) {
    const NodePlace& below = drawing.layout.places[child];
    writeLine(out, place.center, boxTop(place) + kBoxHeight, below.center, boxTop(below));
  }
  const char* kind = isDiscontinuousPiece(*node.token) ? "piece" : node.word ? "word" : "node";
  writeBox(out, place, drawing.labels[i], kind);
  if (node.word) {
    const std::int64_t wordTop = kTitleHeight + std::int64_t{drawing.layout.wordRow} * kRowHeight +
                                 kBoxHeight + kWordDrop - 18;
    out << "<line class=\"stem\" x1=\"" << place.center << "\" y1=\"" << boxTop(place) + kBoxHeight
        << "\" x2=\"" << place.center << "\" y2=\"" << wordTop << "\"/>\n";
    out << "<text class=\"form\" x=\"" << place.center << "\" y=\"" << wordTop + 15
        << "\" text-anchor=\"middle\">" << xmlText(drawing.wordForms[i]) << "</text>\n";
  }
  writeLinks(out, drawing, node);
}

void writeTree(std::ostream& out, const Drawing& drawing, std::size_t number, bool partial,
               std::int64_t top) {
  out << "<g transform=\"translate(" << kMargin << " " << top << ")\">\n";
  out << "<text class=\"title\" x=\"0\" y=\"16\">A" << number << (partial ? " (partial tree)" : "")
      << "</text>\n";
  for (std::size_t i = 0; i < drawing.shape.nodes.size(); ++i) writeNode(out, drawing, i);
  out << "</g>\n";
}

}  // namespace

std::string xmlText(std::string_view text) {
  std::string xml;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    const char32_t code = c.codePoint;
    const bool allowed = c.valid &&
                         (code >= 0x20 || code == '\t' || code == '\n' || code == '\r') &&
                         code != 0xFFFE && code != 0xFFFF;
    if (!allowed) {
      xml += "\xEF\xBF\xBD";
    } else if (code == '&') {
      xml += "&amp;";
    } else if (code == '<') {
      xml += "&lt;";
    } else if (code == '>') {
      xml += "&gt;";
    } else if (code == '"') {
      xml += "&quot;";
    } else {
      xml.append(text.substr(at, c.length));
    }
    at += c.length;
  }
  return xml;
}

// The document's size comes first, so the trees are laid out twice, once to measure and once to
// draw, and only one tree's drawing is held at a time.
void writeSvg(std::ostream& out, const TreeSelection& selection, const SentenceNotes* notes,
              Budget* budget) {
  const std::vector<std::string> noteLines = notes ? noteTexts(*notes) : std::vector<std::string>();
  std::int64_t width = 0, height = kMargin + kNoteHeight * std::int64_t(noteLines.size());
  for (const std::string& line : noteLines) {
    width = std::max<std::int64_t>(width, kCharWidth * std::int64_t(displayWidth(line)));
  }
  for (const Token* tree : selection.trees) {
    const Drawing drawing = drawingOf(*tree);
    if (budget) {
      budget->checkGrowth(
          drawingBytes(drawing.shape, drawing.labels, drawing.wordForms, drawing.layout));
    }
    width = std::max(width, drawing.layout.width);
    height += drawing.height;
  }
  width += 2 * kMargin;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
      << kStyle << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  // Not drawn, since it is no fault, but kept with the picture.
  if (notes && notes->leftOut) {
    out << "<desc class=\"not-printed\">"
        << xmlText(leftOutNote(notes->leftOut->trees.decimal(), notes->leftOut->maxTrees))
        << "</desc>\n";
  }
  std::int64_t top = kMargin;
  for (const std::string& line : noteLines) {
    // A style of its own, since the style sheet's rule for text outweighs a fill attribute.
    out << "<text class=\"note\" style=\"fill:#a00\" x=\"" << kMargin << "\" y=\"" << top + 16
        << "\">" << xmlText(line) << "</text>\n";
    top += kNoteHeight;
  }
  for (std::size_t i = 0; i < selection.trees.size(); ++i) {
    const Drawing drawing = drawingOf(*selection.trees[i]);
    writeTree(out, drawing, i + 1, !selection.complete, top);
    top += drawing.height;
  }
  out << "</svg>\n";
}

}  // namespace synthor
