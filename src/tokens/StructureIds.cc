#include "tokens/StructureIds.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "tokens/Token.h"

namespace synthor {

// Children before their parents, with a stack rather than calls: a constituent may be as deep
// as its sentence is long.
std::uint32_t StructureIds::of(const Token& token) {
  if (token.structureId != 0) return token.structureId;
  std::vector<std::pair<const Token*, bool>>& pending = pending_;
  pending.assign(1, {&token, false});
  while (!pending.empty()) {
    auto& [next, childrenPushed] = pending.back();
    const Token* current = next;
    if (current->structureId != 0) {
      pending.pop_back();
      continue;
    }
    if (current->hasChildren() && !childrenPushed) {
      childrenPushed = true;
      for (const Token* child : current->children()) {
        if (child->structureId == 0) pending.emplace_back(child, false);
      }
      continue;
    }
    pending.pop_back();
    current->structureId = numberOf(*current);
  }
  return token.structureId;
}

namespace {

// Words and tuples are numbered apart, and a structure number tells which it is by its lowest
// bit: words even, tuples odd.
std::uint32_t structureNumber(std::uint32_t number, std::uint32_t kind) {
  if (number >= (1u << 31)) throw std::length_error("structure table full");
  return number << 1 | kind;
}

}  // namespace

// A word's text says all of it: its number needs no tuple.
std::uint32_t StructureIds::ofWord(const TagStrings& strings) {
  return structureNumber(heads_.ofWord(strings), 0);
}

std::uint32_t StructureIds::ofGroup(const TagStrings& strings,
                                    const std::vector<std::uint32_t>& children) {
  tuple_.assign(1, heads_.ofGroup(strings));
  tuple_.insert(tuple_.end(), children.begin(), children.end());
  return structureNumber(tuples_.intern(tuple_), 1);
}

std::uint32_t StructureIds::numberOf(const Token& token) {
  if (token.kind() == TokenKind::readingSet) return ofReadings(token.children());
  return ofRewritten(token, token.strings());
}

// Rewriting keeps a constituent one over the same children and makes anything else a word.
std::uint32_t StructureIds::ofRewritten(const Token& token, const TagStrings& strings) {
  if (token.kind() == TokenKind::group) return ofGroup(strings, token.children());
  return ofWord(strings);
}

std::uint32_t StructureIds::ofGroup(const TagStrings& strings, ChildRange children) {
  return ofTuple(heads_.ofGroup(strings), children);
}

std::uint32_t StructureIds::ofReadings(ChildRange readings) { return ofTuple(kReadings, readings); }

std::uint32_t StructureIds::ofTuple(std::uint32_t head, ChildRange children) {
  tuple_.assign(1, head);
  for (const Token* child : children) tuple_.push_back(child->structureId);
  return structureNumber(tuples_.intern(tuple_), 1);
}

void StructureIds::clear() {
  heads_.clear();
  tuples_.clear();
}

}  // namespace synthor
