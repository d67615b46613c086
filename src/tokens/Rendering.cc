#include "tokens/Rendering.h"

#include <string_view>
#include <utility>
#include <vector>

#include "tokens/Renderings.h"
#include "tokens/TagText.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// One level: the token's own text around its children's kept renderings.
void render(const Token& token, const Renderings& kept, std::string& text) {
  switch (token.kind()) {
    case TokenKind::group:
      appendGroupHead(token.strings(), text);
      text += "( ";
      for (const Token* child : token.children()) {
        text += kept.of(*child);
        text += ' ';
      }
      text += ") ";
      return;
    case TokenKind::readingSet: {
      text += "{";
      const ChildRange readings = token.children();
      for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i > 0) text += " | ";
        text += kept.of(*readings[i]);
      }
      text += "} ";
      return;
    }
    case TokenKind::word:
    case TokenKind::taggedReading:
    case TokenKind::cohortMark:
      appendWordText(token.strings(), text);
      return;
  }
}

// Keeps the renderings of every child of `token` not kept yet, children before their parents,
// with a stack instead of calls: a constituent may be as deep as its sentence is long.
void keepChildRenderings(const Token& token, Renderings& kept) {
  std::vector<std::pair<const Token*, bool>> pending;
  const auto pushUnrendered = [&](const Token& parent) {
    for (const Token* child : parent.children()) {
      if (!child->rendered) pending.emplace_back(child, false);
    }
  };
  pushUnrendered(token);
  std::string text;
  while (!pending.empty()) {
    auto& [next, childrenPushed] = pending.back();
    const Token* current = next;
    if (current->rendered) {
      pending.pop_back();
      continue;
    }
    if (!childrenPushed) {
      childrenPushed = true;
      pushUnrendered(*current);
      continue;
    }
    pending.pop_back();
    text.clear();
    render(*current, kept, text);
    kept.keep(*current, text);
  }
}

}  // namespace

std::string renderingOf(const Token& token, Renderings& kept) {
  keepChildRenderings(token, kept);
  std::string text;
  render(token, kept, text);
  return text;
}

}  // namespace synthor
