#include "engine/PassAcceptance.h"

#include "engine/SRNode.h"
#include "grammar/Rule.h"
#include "tokens/StructureIds.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

bool sameStrings(const Token& a, const Token& b) {
  return a.function() == b.function() && a.form() == b.form() && a.function2() == b.function2() &&
         a.form2() == b.form2() && a.wordForm() == b.wordForm() && a.baseForm() == b.baseForm();
}

// A constituent that wraps, through constituents of one child each, a token with its own strings
// matches every rule the wrapped token matched: the same rules would wrap it again in every
// later pass, without end.
bool rewrapsItself(const SRNode& state) {
  for (const SRNode* inner = state.wrapped; inner; inner = inner->wrapped) {
    if (!inner->token->readings() && sameStrings(*state.token, *inner->token)) return true;
  }
  return false;
}

}  // namespace

const char* const PassAcceptance::kRewraps = "[REWRAPS ITS OWN TAGS]";

void PassAcceptance::startPass(bool prunes) {
  prunes_ = prunes;
  renderings_.clear();
  renderingBytes_ = 0;
  structures_.clear();
}

void PassAcceptance::clear() {
  startPass(false);
  std::unordered_set<std::string>().swap(renderings_);
  structures_.release();
}

// A rendering not seen in this pass is kept, and its node counted: the next pointer, the cached
// hash, the string and its text when that does not fit in place.
bool PassAcceptance::remember(const std::string& text) {
  const auto [kept, added] = renderings_.insert(text);
  if (!added) return false;
  static const std::size_t inPlace = std::string().capacity();
  renderingBytes_ += 2 * sizeof(void*) + sizeof(std::string) +
                     (kept->capacity() > inPlace ? kept->capacity() + 1 : 0);
  return true;
}

bool PassAcceptance::tooFewChildren(const Rule& rule, std::size_t children) {
  return rule.kind == '+' && children <= 1;
}

bool PassAcceptance::rejectsUnbuilt(const Rule& rule, std::size_t children,
                                    std::uint32_t structure) const {
  return tooFewChildren(rule, children) || structures_.contains(structure);
}

const char* PassAcceptance::rejection(const Rule& rule, const SRNode& state,
                                      const std::string& text, StructureIds* structures) {
  if (tooFewChildren(rule, state.token->getSize())) return "[HAS TOO FEW CHILDREN]";
  if (rule.kind == '!' && state.isComplete()) return "[IS ROOT]";
  const bool duplicate =
      structures ? !structures_.insert(structures->of(*state.token)) : !remember(text);
  if (duplicate) return "[IS DUPLICATE]";
  if (hasImpossibleDiscontinuities(*state.token)) return "[HAS INCOMPLETE DISCONTINUITY]";
  if (state.wrapped && rewrapsItself(state)) return kRewraps;
  return nullptr;
}

}  // namespace synthor
