#include "engine/TreeSelection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/ParseContext.h"
#include "engine/ParseGraph.h"
#include "engine/SRNode.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

// What the selection holds besides the parse's stores, charged to the parse's budget: each
// buffer asks before it takes its room, and every state looked at is a step of work, so that the
// clock and the cancel flag are read while a sentence of many trees is selected (the budget is
// checked every kStepsPerCheck steps).
class SelectionRoom {
 public:
  explicit SelectionRoom(ParseContext& context) : context_(context) {
    context_.readScratch();
    check();
  }

  template <class T>
  void reserve(std::vector<T>& buffer, std::size_t size) {
    if (size <= buffer.capacity()) return;
    const std::size_t before = buffer.capacity() * sizeof(T);
    const std::size_t after = size * sizeof(T);
    // The old room is held until the new is filled.
    context_.budget.checkGrowth(held_ + after);
    buffer.reserve(size);
    held_ += after - before;
  }
  void step() {
    if (++steps_ == kStepsPerCheck) check();
  }

 private:
  static constexpr std::size_t kStepsPerCheck = 64;
  void check() {
    context_.budget.check(context_.bytesHeld() + held_, steps_);
    steps_ = 0;
  }

  ParseContext& context_;
  std::size_t held_ = 0;
  std::size_t steps_ = 0;
};

Token* partialTree(const std::vector<Token*>& chosen, TokenArena& arena) {
  return arena.group(arena.children(chosen), "PARTIAL TREE",
                     "The rules could not construct a complete tree", "", "", "", "");
}

// A state's place among the graph's states, numbered union by union in order.
struct StatePlace {
  std::uint32_t owner;  // the union it begins at
  std::uint32_t span;   // the positions it covers
};

// The unions by address, for finding the number of a state's next union.
using UnionNumbers = std::vector<std::pair<const SRUnion*, std::uint32_t>>;

std::uint32_t numberOf(const UnionNumbers& numbers, const SRUnion* position) {
  const auto found = std::lower_bound(
      numbers.begin(), numbers.end(), position,
      [](const std::pair<const SRUnion*, std::uint32_t>& entry, const SRUnion* key) {
        return std::less<const SRUnion*>()(entry.first, key);
      });
  return found->second;
}

UnionNumbers unionNumbers(const std::vector<SRUnion*>& unions, SelectionRoom& room) {
  UnionNumbers numbers;
  room.reserve(numbers, unions.size());
  for (std::uint32_t i = 0; i < unions.size(); ++i) numbers.emplace_back(unions[i], i);
  std::sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) {
    return std::less<const SRUnion*>()(a.first, b.first);
  });
  return numbers;
}

// The path from the end of the sentence back to the first word that takes, at each step, the
// state covering the most words (the first such in graph order).
std::vector<Token*> widestPath(const std::vector<SRUnion*>& unions, SelectionRoom& room) {
  std::size_t total = 0;
  for (const SRUnion* position : unions) total += position->states ? position->states->size() : 0;
  const UnionNumbers numbers = unionNumbers(unions, room);
  // Each state's place, and by union the states that end there (those whose next union it
  // is), in graph order: a union's run of `incoming` begins at firstIncoming[its number].
  std::vector<StatePlace> places;
  std::vector<const SRNode*> states;
  std::vector<std::uint32_t> ends;
  room.reserve(places, total);
  room.reserve(states, total);
  room.reserve(ends, total);
  std::vector<std::size_t> firstIncoming;
  room.reserve(firstIncoming, unions.size() + 1);
  firstIncoming.assign(unions.size() + 1, 0);
  for (std::uint32_t i = 0; i < unions.size(); ++i) {
    if (!unions[i]->states) continue;
    for (const SRNode* state : *unions[i]->states) {
      room.step();
      const std::uint32_t end = numberOf(numbers, state->next);
      places.push_back({i, (i + 1) - end});
      states.push_back(state);
      ends.push_back(end);
      ++firstIncoming[end + 1];
    }
  }
  for (std::size_t i = 1; i < firstIncoming.size(); ++i) firstIncoming[i] += firstIncoming[i - 1];
  std::vector<std::uint32_t> incoming;
  room.reserve(incoming, total);
  incoming.resize(total);
  {
    std::vector<std::size_t> filled(firstIncoming.begin(), firstIncoming.end() - 1);
    room.reserve(filled, unions.size());
    for (std::uint32_t s = 0; s < total; ++s) incoming[filled[ends[s]]++] = s;
  }
  std::vector<Token*> path;
  room.reserve(path, unions.size());
  for (std::uint32_t cur = 0; firstIncoming[cur] != firstIncoming[cur + 1];) {
    std::uint32_t best = 0;
    std::uint32_t bestSpan = 0;
    for (std::size_t k = firstIncoming[cur]; k < firstIncoming[cur + 1]; ++k) {
      room.step();
      const std::uint32_t s = incoming[k];
      if (places[s].span > bestSpan) {
        best = s;
        bestSpan = places[s].span;
      }
    }
    path.push_back(states[best]->token);
    cur = places[best].owner;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// The greedy guess, checking the budget at each state it weighs.
void greedyGuess(const SRUnion* from, std::vector<Token*>& chosen, SelectionRoom& room) {
  while (from->states) {
    const SRNode* best = nullptr;
    unsigned most = 0;
    for (const SRNode* state : *from->states) {
      room.step();
      if (state->token->getSize() > most) {
        best = state;
        most = state->token->getSize();
      }
    }
    if (chosen.size() == chosen.capacity()) room.reserve(chosen, 2 * chosen.size() + 1);
    chosen.push_back(best->token);
    from = best->next;
  }
}

}  // namespace

TreeSelection selectTrees(const ParseGraph& graph, ParseContext& context) {
  TreeSelection selection;
  const SRUnion* first = graph.current();
  if (!first->states) return selection;
  SelectionRoom room(context);
  std::size_t complete = 0;
  for (const SRNode* state : *first->states) {
    room.step();
    if (state->isComplete()) ++complete;
  }
  room.reserve(selection.trees, complete);
  for (const SRNode* state : *first->states) {
    room.step();
    if (state->isComplete()) selection.trees.push_back(state->token);
  }
  selection.complete = !selection.trees.empty();
  if (selection.complete) return selection;
  std::vector<Token*> greedy;
  greedyGuess(first, greedy, room);
  selection.trees.push_back(partialTree(greedy, context.arena));
  selection.trees.push_back(partialTree(widestPath(graph.unions(), room), context.arena));
  return selection;
}

}  // namespace synthor
