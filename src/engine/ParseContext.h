// What one parse of one sentence works with: its token arena, its counters, its traces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/Arena.h"
#include "base/Budget.h"
#include "base/Statistics.h"
#include "base/Trace.h"
#include "engine/Ledger.h"
#include "engine/MatchFrame.h"
#include "engine/MatchTreePool.h"
#include "engine/NodePool.h"
#include "engine/PassAcceptance.h"
#include "engine/PathNumbers.h"
#include "engine/RENode.h"
#include "engine/StatePool.h"
#include "tokens/StructureIds.h"
#include "tokens/TokenArena.h"

namespace synthor {

class Token;
struct SRNode;

// One per sentence, used by one thread at a time; nothing in it is shared with another parse.
// A thread that parses one sentence after another may keep one context for all of them
// (restart() between sentences), which saves making and freeing its stores each time.
struct ParseContext {
  // With a pool, the parse's memory is drawn from it as well as held within `limits`.
  ParseContext(const Trace& trace_, std::ostream& errors_, const BudgetLimits& limits = {},
               MemoryPool* pool = nullptr)
      : trace(trace_), errors(&errors_), budget(limits, pool) {
    structures.chargeGrowthTo(budget);
    acceptance.chargeGrowthTo(budget);
    scratch.paths.chargeGrowthTo(budget);
    scratch.keepRoom();
    readScratch();
  }
  ParseContext(const ParseContext&) = delete;
  ParseContext& operator=(const ParseContext&) = delete;

  // Makes the context what a new one with these settings would be, for the next sentence. Its
  // stores keep their first chunks (bounded: a long sentence leaves no more behind than a short
  // one), which count in checkBudget() only once they are used again, as a new context's would:
  // what a sentence is charged, and the word where its budget runs out, does not depend on the
  // sentences before it.
  void restart(const Trace& trace_, std::ostream& errors_, const BudgetLimits& limits = {},
               MemoryPool* pool = nullptr);
  // Releases what the sentence made (its tokens, states and nodes) and gives back its share of
  // the run's memory, keeping the stores' first chunks; restart() does this first.
  void clear();

  bool debugging(int bit) const { return trace.on(bit); }
  std::ostream& out() const { return trace.out(); }

  // The counters of -s: the ledger's, with the tokens the arena has made so far.
  Statistics counters() const { return ledger.totals(arena.created()); }

  TokenArena arena;
  StructureIds structures;  // the fast engine's duplicate check
  Ledger ledger;
  Trace trace;
  std::ostream* errors;
  // The fast engine: equal match branches kept once with their multiplicity, matched tokens
  // pointed at rather than copied, duplicates recognised by structure. It prints no steps, so
  // traces need the exact engine; the counters come out the same either way.
  bool fast = false;
  // What the current pass has accepted, and by which rules: a rule attempt of the fast engine
  // builds no constituent that the pass would reject.
  PassAcceptance acceptance;
  // What the match trees' branch buffers hold, in bytes (see CountingAllocator).
  std::size_t branchBytes = 0;
  // Where the branch buffers come from, charged as held: declared before the pool of trees,
  // whose buffers go back to it.
  BufferMemory branchMemory{{16 * 1024, 1024 * 1024, 16 * 1024, alignof(Branch)}};
  // The parse graph's unions and their copies of each position's states (see ParseGraph), and
  // what the graph holds besides: the index of its unions.
  Arena graphMemory{{16 * 1024, 1024 * 1024, 16 * 1024, alignof(void*)}};
  std::size_t graphBytes = 0;
  // Buffers that the matching of a symbol and the reduction of a path reuse from one call to
  // the next (neither calls itself), so that once warm they allocate nothing but nodes.
  struct Scratch {
    std::vector<const SRNode*> states;
    std::vector<const Token*> readings;
    std::vector<RENode*> extensions;
    // The reduction of a match path (fast engine).
    std::vector<const RENode*> path;
    std::vector<std::uint32_t> childStructures;
    // The attempt's numbering of match paths, and which paths it has reduced (fast engine).
    PathNumbers paths;
    std::vector<bool> reducedPaths;
    // What a rule attempt built, reused by the next (the parse loop handles it in between).
    std::vector<SRNode*> built;
    // The parse loop's states at one position: all it has accepted, the frontier a pass
    // starts from, and what the pass accepts, the next pass's frontier.
    std::vector<SRNode*> accepted;
    std::vector<SRNode*> frontier;
    std::vector<SRNode*> nextFrontier;
    // The matcher's stack of frames (a rule attempt does not start another).
    std::vector<MatchFrame> frames;
    // The branches a working copy merges into, by node (fast engine).
    std::vector<std::pair<const RENode*, std::size_t>> heldBranches;

    // Empties the buffers, each with the same room (kKeptBytes' worth) whether it grew past that
    // in the sentence before or is new: what they hold, which the budget is charged for, then
    // depends on the sentence alone, as the stores' first chunks do.
    void keepRoom();
    // What the buffers hold, but the numbering of paths, which counts on its own.
    std::size_t bytesHeld() const;
    static constexpr std::size_t kKeptBytes = 512;
  } scratch;
  NodePool nodePool{sizeof(RENode)};
  // The rule attempts' match trees and their working copies; empty between attempts.
  MatchTreePool trees{*this};
  StatePool states;
  // Matching nodes are numbered in order of creation, see RENode::getSerial.
  std::uint64_t nodesCreated = 0;
  std::uint64_t nodesFreed = 0;

  // Throws BudgetExceeded once the parse has used up its memory or its time. Called at cheap
  // points: each rule attempt, each branch added to a match, each expression matched (with the
  // branches it will pass over as its `work`). The memory is what the parse's stores hold: the
  // tokens, their lists and strings, the structure numbers, the nodes, the match trees'
  // branches and the pool of trees, the states, the graph, the scratch buffers (as last read),
  // the numbering of paths and what the pass has accepted.
  void checkBudget(std::size_t work = 1) { budget.check(bytesHeld(), work); }
  std::size_t bytesHeld() const {
    return arena.bytesReserved() + structures.bytesUsed() + nodePool.bytesReserved() +
           branchMemory.arena.bytesHeld() + trees.bytesHeld() + states.bytesHeld() +
           graphMemory.bytesHeld() + graphBytes + scratchBytes + scratch.paths.bytesHeld() +
           acceptance.bytesHeld();
  }
  // Reads again what the scratch buffers hold: at each rule attempt, which is where they grow
  // (twelve capacities are too many to read at every check of the inner loops).
  void readScratch() { scratchBytes = scratch.bytesHeld(); }
  std::size_t scratchBytes = 0;

  Budget budget;
  // The word the parse works on, counted from the first of `words`: the parse goes from the last
  // word back to the first.
  unsigned wordReached = 0;
  unsigned words = 0;
  // By the grammar's rules in file order: how many constituents each built that the parse kept
  // (accepted into a pass, not rejected as too small, a duplicate or a rewrap). Both engines
  // keep the same constituents, so they count the same.
  std::vector<std::uint32_t> keptByRule;
};

}  // namespace synthor
