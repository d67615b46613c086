#include "tokens/Token.h"

#include <string>
#include <vector>

namespace synthor {

namespace {

// A piece that waits for its continuation: the continuation carries `function` and `form`.
struct OpenPiece {
  std::string function;
  std::string form;

  // As a symbol with a single function tag and a single form tag would test it; "x" is the
  // form wildcard.
  bool isContinuedBy(const Token& piece, const std::string& pieceForm) const {
    return piece.function() == function && (form == "x" || pieceForm == form);
  }
};

bool endsWithDash(const std::string& tag) { return !tag.empty() && tag.back() == '-'; }

}  // namespace

// Pieces chain: the first is F:G-, middle pieces -F:G-, the last -F:G. A middle piece closes the
// open piece as if its form had no final "-", then opens the next one. Only a constituent's
// children are pieces.
bool hasImpossibleDiscontinuities(const Token& token) {
  if (token.kind() != TokenKind::group) return false;
  std::vector<OpenPiece> open;
  for (const Token* child : token.children()) {
    const std::string& function = child->function();
    const std::string& form = child->form();
    if (!function.empty() && function[0] == '-') {
      const std::string pieceForm = endsWithDash(form) ? form.substr(0, form.size() - 1) : form;
      std::size_t before = open.size();
      for (auto it = open.begin(); it != open.end();) {
        it = it->isContinuedBy(*child, pieceForm) ? open.erase(it) : it + 1;
      }
      if (open.size() == before) return true;  // a continuation without its opener
    }
    if (endsWithDash(form)) {
      open.push_back({!function.empty() && function[0] == '-' ? function : "-" + function,
                      form.substr(0, form.size() - 1)});
    }
  }
  return !open.empty();
}

}  // namespace synthor
