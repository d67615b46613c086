#include "engine/ParseContext.h"

namespace synthor {

void ParseContext::restart(const Trace& trace_, std::ostream& errors_, const BudgetLimits& limits,
                           MemoryPool* pool) {
  clear();
  trace = trace_;
  errors = &errors_;
  budget = Budget(limits, pool);
}

// The match trees go first: they free the nodes they hold, whose tokens are in the arena.
void ParseContext::clear() {
  trees.clear();
  branchBytes = 0;
  graphBytes = 0;
  graphMemory.reset();
  scratch.states.clear();
  scratch.readings.clear();
  scratch.extensions.clear();
  scratch.path.clear();
  scratch.childStructures.clear();
  scratch.paths.release();
  scratch.reducedPaths.clear();
  scratch.built.clear();
  scratch.accepted.clear();
  scratch.frontier.clear();
  scratch.nextFrontier.clear();
  scratch.frames.clear();
  scratch.heldBranches.clear();
  nodePool.clear();
  nodesCreated = 0;
  nodesFreed = 0;
  states.clear();
  arena.clear();
  structures.clear();
  acceptance.clear();
  ledger = Ledger();
  fast = false;
  budget = Budget();
  wordReached = 0;
  words = 0;
  keptByRule.clear();
}

}  // namespace synthor
