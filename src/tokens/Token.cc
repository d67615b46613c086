/*
 * Makes, renders and numbers the tokens of a parse tree: words, constituents over child tokens and
 * sets of alternative readings. Rendering runs bottom up: the texts of groups below a token are
 * kept first, then render() joins those of its direct children. Structure numbers have to tell
 * apart what the renderings tell apart, so a change to what render() writes needs a matching one
 * in the numbering. A constituent's clone or rewritten copy shares the original's list of
 * children, which must outlive both.
 */
#include "tokens/Token.h"

#include <memory>

#include "tokens/StringPool.h"
#include "tokens/StructureIds.h"
#include "tokens/TagText.h"
#include "tokens/TokenArena.h"

namespace synthor {

// A long sentence makes millions of tokens, and their bytes decide its memory and much of its
// time: keep an eye on what a new member costs.
static_assert(sizeof(void*) != 8 || sizeof(TokenGroup) <= 96, "a constituent's record grew");

Token::Token(StringPool& strings_, std::string_view function_, std::string_view form_,
             std::string_view function2_, std::string_view form2_, std::string_view wordForm_,
             std::string_view baseForm_)
    : TagStrings{strings_.intern(function_),  strings_.intern(form_),
                 strings_.intern(function2_), strings_.intern(form2_),
                 strings_.intern(wordForm_),  strings_.intern(baseForm_)} {}

unsigned Token::getSize() const { return 1; }

bool Token::hasImpossibleDiscontinuities() const { return false; }

Token* Token::clone(TokenArena& arena) const {
  return arena.make<Token>(function, form, function2, form2, wordForm, baseForm);
}

// Renders this token afresh on each call and keeps only the texts of the groups below it;
// rendering() keeps its own as well.
std::string Token::toString() const {
  keepDescendantRenderings();
  std::string text;
  render(text);
  return text;
}

const std::string& Token::rendering() const {
  if (!renderingKept) {
    keepDescendantRenderings();
    keepRendering();
  }
  return *renderingKept;
}

void Token::keepRendering() const {
  // The text is finished before it is stored, so an exception in render() leaves renderingKept
  // null and a later call starts over.
  auto text = std::make_unique<std::string>();
  render(*text);
  renderingKept = std::move(text);
}

// Rendering a group takes its children's kept renderings, which would render the grandchildren
// in turn, as deep as the tree goes. Keeping them bottom up first, with a stack instead of
// calls, leaves only one level for render().
void Token::keepDescendantRenderings() const {
  // Gives null for words and for groups whose text is kept, so neither is pushed; a TokenSet
  // passes as a group.
  auto unrenderedGroup = [](const Token* token) -> const TokenGroup* {
    const auto* group = dynamic_cast<const TokenGroup*>(token);
    return group && !group->renderingKept ? group : nullptr;
  };
  const auto* self = dynamic_cast<const TokenGroup*>(this);
  if (!self) return;
  std::vector<std::pair<const TokenGroup*, bool>> pending;
  for (const Token* child : self->children()) {
    if (const TokenGroup* group = unrenderedGroup(child)) pending.emplace_back(group, false);
  }
  // Each group is seen twice: first to push its children, then to render it. For A over B over C,
  // called on A: B is pushed, B pushes C, C is kept, then B. A is left to the caller.
  while (!pending.empty()) {
    auto& [group, childrenPushed] = pending.back();
    // Copied because emplace_back below may move the stack's storage and leave both bound names
    // dangling; the flag is set before the pushes for the same reason.
    const TokenGroup* current = group;
    if (!childrenPushed) {
      childrenPushed = true;
      for (const Token* child : current->children()) {
        if (const TokenGroup* inner = unrenderedGroup(child)) pending.emplace_back(inner, false);
      }
      continue;
    }
    pending.pop_back();
    // A group reached through two parents can be on the stack twice; the second time its text is
    // already there.
    if (!current->renderingKept) current->keepRendering();
  }
}

void Token::render(std::string& text) const { appendWordText(strings(), text); }

// Goes through the virtual call with the token's own strings, so a constituent needs to override
// only the rewritten form.
std::uint32_t Token::structureNumber(StructureIds& ids) const {
  return rewrittenStructureNumber(strings(), ids);
}

std::uint32_t Token::rewrittenStructureNumber(const TagStrings& rewritten,
                                              StructureIds& ids) const {
  return ids.ofWord(rewritten);
}

Token* Token::doRewrite(TokenArena& arena, const std::string& newFunction,
                        const std::string& newForm, const std::string& newFunction2,
                        const std::string& newForm2, const std::string& newWordForm,
                        const std::string& newBaseForm) const {
  return arena.make<Token>(newFunction, newForm, newFunction2, newForm2, newWordForm, newBaseForm);
}

bool Token::isPunctuation() const { return !wordForm.empty() && wordForm[0] == '$'; }

void Token::setPrevious(Token* token) { previous = token; }

Token* Token::getPrevious() const { return previous; }

// --- TokenGroup ---

TokenGroup::TokenGroup(StringPool& strings_, ChildRange children_, std::string_view function_,
                       std::string_view form_, std::string_view function2_, std::string_view form2_,
                       std::string_view wordForm_, std::string_view baseForm_)
    : Token(strings_, function_, form_, function2_, form2_, wordForm_, baseForm_),
      childCount_(static_cast<std::uint32_t>(children_.size())),
      firstChild_(children_.begin()) {}

// Counts direct children, not the words below them.
unsigned TokenGroup::getSize() const { return childCount_; }

namespace {

// A piece that waits for its continuation: the continuation carries `function` and `form`.
struct OpenPiece {
  std::string function;
  std::string form;

  // As a symbol with a single function tag and a single form tag would test it; "x" is the
  // form wildcard.
  bool isContinuedBy(const Token& piece, const std::string& pieceForm) const {
    return piece.function == function && (form == "x" || pieceForm == form);
  }
};

bool endsWithDash(const std::string& tag) { return !tag.empty() && tag.back() == '-'; }

}  // namespace

// Pieces chain: the first is F:G-, middle pieces -F:G-, the last -F:G. A middle piece closes the
// open piece as if its form had no final "-", then opens the next one.
bool TokenGroup::hasImpossibleDiscontinuities() const {
  std::vector<OpenPiece> open;
  for (const Token* child : children()) {
    // For the children S:cl- and -S:cl, the first opens {"-S", "cl"}, the second matches and
    // erases it, and the result is false. Closing comes before opening, so that a middle piece
    // -S:cl- cannot close itself.
    if (!child->function.empty() && child->function[0] == '-') {
      const std::string pieceForm =
          endsWithDash(child->form) ? child->form.substr(0, child->form.size() - 1) : child->form;
      std::size_t before = open.size();
      for (auto it = open.begin(); it != open.end();) {
        // One continuation closes every open piece it matches, not just the latest.
        it = it->isContinuedBy(*child, pieceForm) ? open.erase(it) : it + 1;
      }
      if (open.size() == before) return true;  // a continuation without its opener
    }
    if (endsWithDash(child->form)) {
      const std::string& f = child->function;
      // A first piece S gets the dash its continuation will carry; a middle piece -S has it
      // already.
      open.push_back(
          {!f.empty() && f[0] == '-' ? f : "-" + f, child->form.substr(0, child->form.size() - 1)});
    }
  }
  // Whatever is still open never met its continuation.
  return !open.empty();
}

Token* TokenGroup::clone(TokenArena& arena) const {
  Token* copy =
      arena.make<TokenGroup>(children(), function, form, function2, form2, wordForm, baseForm);
  // The constructor leaves builtBy at kNoRule, so the rule has to be carried over by hand.
  copy->builtBy = builtBy;
  return copy;
}

// A head S:cl over the word H:n'dog' gives "S:cl( H:n'dog' ) ". The trailing blank is part of the
// text, so a nested group is followed by two blanks.
void TokenGroup::render(std::string& text) const {
  appendGroupHead(strings(), text);
  text += "( ";
  for (const Token* child : children()) {
    text += child->rendering();
    text += ' ';
  }
  text += ") ";
}

// The children's numbers must have been given before this call.
std::uint32_t TokenGroup::rewrittenStructureNumber(const TagStrings& rewritten,
                                                   StructureIds& ids) const {
  return ids.ofGroup(rewritten, children());
}

Token* TokenGroup::doRewrite(TokenArena& arena, const std::string& newFunction,
                             const std::string& newForm, const std::string& newFunction2,
                             const std::string& newForm2, const std::string& newWordForm,
                             const std::string& newBaseForm) const {
  Token* copy = arena.make<TokenGroup>(children(), newFunction, newForm, newFunction2, newForm2,
                                       newWordForm, newBaseForm);
  copy->builtBy = builtBy;
  return copy;
}

// --- TokenSet ---

TokenSet::TokenSet(StringPool& strings_, ChildRange readings_, std::string_view function_,
                   std::string_view form_, std::string_view function2_, std::string_view form2_,
                   std::string_view wordForm_, std::string_view baseForm_)
    : TokenGroup(strings_, readings_, function_, form_, function2_, form2_, wordForm_, baseForm_) {
  // This flag is what lets readings() cast to TokenGroup without a dynamic check.
  isReadingSet_ = true;
}

unsigned TokenSet::getSize() const { return 1; }

// Readings are alternatives, not neighbours, so a dash in one asks for no partner in another.
bool TokenSet::hasImpossibleDiscontinuities() const { return false; }

// Two readings give "{first | second} "; the set's own six strings do not appear.
void TokenSet::render(std::string& text) const {
  text += "{";
  const ChildRange readings = children();
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (i > 0) text += " | ";
    text += readings[i]->rendering();
  }
  text += "} ";
}

// Numbers the set by its readings alone, since its own strings are not rendered.
std::uint32_t TokenSet::structureNumber(StructureIds& ids) const {
  return ids.ofReadings(children());
}

// Rewriting a set makes a plain token (see doRewrite).
std::uint32_t TokenSet::rewrittenStructureNumber(const TagStrings& rewritten,
                                                 StructureIds& ids) const {
  // The qualified call skips TokenGroup's version, which would number the readings as children.
  return Token::rewrittenStructureNumber(rewritten, ids);
}

Token* TokenSet::doRewrite(TokenArena& arena, const std::string& newFunction,
                           const std::string& newForm, const std::string& newFunction2,
                           const std::string& newForm2, const std::string& newWordForm,
                           const std::string& newBaseForm) const {
  // The readings are dropped: the result is a word with the new strings, and readings() on it
  // gives none.
  return arena.make<Token>(newFunction, newForm, newFunction2, newForm2, newWordForm, newBaseForm);
}

}  // namespace synthor
