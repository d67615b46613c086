/*
 * Writes trees as indented text, one node after another, with the depth shown by leading "="
 * marks. Single words, ambiguous words and constituents go through the same walk; the compact form
 * puts the word form after a tab, the other form on a line of its own.
 */
#include "output/Dorva.h"

#include <sstream>
#include <utility>

#include "tokens/Token.h"

namespace synthor {

namespace {

// A count of zero or less writes nothing, which the root in compact form relies on: its level 0
// gives -1.
void writeMarks(std::ostream& out, int count) {
  for (int i = 0; i < count; ++i) out.put('=');
}

void writeWord(std::ostream& out, const std::string& word, int depth, bool compact) {
  if (word.empty()) return;
  if (compact) {
    out.put('\t');
  } else {
    out.put('\n');
    writeMarks(out, depth + 1);
  }
  out << word;
}

// An ambiguous word on one line: "P|H:V|N" and the first word form found. A "|" goes before a
// reading only once some reading had a word form.
void writeReadings(std::ostream& out, const Token& word, int depth, bool compact) {
  if (word.children().empty()) return;
  std::string functions, forms, text;
  for (const Token* reading : word.children()) {
    if (!text.empty()) {
      functions += '|';
      forms += '|';
    }
    functions += reading->function();
    forms += reading->form();
    if (text.empty()) text = reading->wordForm();
  }
  out << functions << ':' << forms;
  writeWord(out, text, depth, compact);
}

}  // namespace

void writeDorvaTree(std::ostream& out, const Token& root, int depth, bool compact) {
  // Room for the pending nodes of a tree of a few dozen constituents at once.
  constexpr std::size_t kPendingRoom = 64;
  std::vector<std::pair<const Token*, int>> pending;
  pending.reserve(kPendingRoom);
  pending.emplace_back(&root, depth);
  while (!pending.empty()) {
    // The pair is copied before pop_back, since a reference into the vector would dangle.
    const auto [token, level] = pending.back();
    pending.pop_back();
    // Compact form takes one mark off, so a root at level 0 and its children both start with none
    // and level 2 gets one.
    writeMarks(out, compact ? level - 1 : level);
    if (token->kind() == TokenKind::readingSet) {
      writeReadings(out, *token, level, compact);
    } else if (token->kind() == TokenKind::group) {
      out << token->function() << ':' << token->form();
      const ChildRange children = token->children();
      // Pushed last to first, so that the first child is popped next and its whole subtree is
      // written before its sibling.
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        pending.emplace_back(*child, level + 1);
      }
    } else {
      out << token->function() << ':' << token->form();
      writeWord(out, token->wordForm(), level, compact);
    }
    out.put('\n');
  }
}

std::string dorvaText(const Token& root, int depth, bool compact) {
  std::ostringstream text;
  writeDorvaTree(text, root, depth, compact);
  return text.str();
}

void writeDorva(std::ostream& out, const std::vector<Token*>& trees) {
  for (std::size_t i = 0; i < trees.size(); ++i) {
    if (i > 0) out << "&&\n";
    out << "A" << i + 1 << "\n";
    writeDorvaTree(out, *trees[i], 0, true);
  }
}

}  // namespace synthor
