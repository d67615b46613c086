/*
 * Resets a parse context between sentences and measures its scratch buffers. restart() runs
 * clear() and then installs the new trace, error stream and budget. clear() empties the stores in
 * an order their ownership dictates, while keepRoom() brings each scratch buffer back to a fixed
 * capacity, which bytesHeld() measures.
 */
#include "engine/ParseContext.h"

#include <climits>

namespace synthor {

namespace {

// Empties `buffer` and leaves it the room for `bytes`' worth of elements, no more, no less.
template <class T>
void keepRoomOf(std::vector<T>& buffer, std::size_t bytes) {
  buffer.clear();
  // With 8-byte pointers, 512 bytes give room for 64. An element larger than `bytes` still gets
  // room for one.
  const std::size_t room = std::max<std::size_t>(1, bytes / sizeof(T));
  if (buffer.capacity() == room) return;
  std::vector<T> kept;
  kept.reserve(room);
  // clear() alone would keep a grown buffer's capacity; after the swap the old storage is freed
  // with `kept`.
  buffer.swap(kept);
}

// Flags are packed as bits, so 512 bytes hold 4096 of them, where the template would count
// sizeof(bool) for each.
void keepRoomOf(std::vector<bool>& buffer, std::size_t bytes) {
  buffer.clear();
  const std::size_t room = bytes * CHAR_BIT;
  if (buffer.capacity() == room) return;
  std::vector<bool> kept;
  kept.reserve(room);
  buffer.swap(kept);
}

template <class T>
std::size_t heldBy(const std::vector<T>& buffer) {
  return buffer.capacity() * sizeof(T);
}

std::size_t heldBy(const std::vector<bool>& buffer) { return buffer.capacity() / CHAR_BIT; }

}  // namespace

void ParseContext::Scratch::keepRoom() {
  keepRoomOf(states, kKeptBytes);
  keepRoomOf(readings, kKeptBytes);
  keepRoomOf(extensions, kKeptBytes);
  keepRoomOf(path, kKeptBytes);
  keepRoomOf(childStructures, kKeptBytes);
  keepRoomOf(reducedPaths, kKeptBytes);
  keepRoomOf(built, kKeptBytes);
  keepRoomOf(accepted, kKeptBytes);
  keepRoomOf(frontier, kKeptBytes);
  keepRoomOf(nextFrontier, kKeptBytes);
  keepRoomOf(frames, kKeptBytes);
  keepRoomOf(heldBranches, kKeptBytes);
}

std::size_t ParseContext::Scratch::bytesHeld() const {
  return heldBy(states) + heldBy(readings) + heldBy(extensions) + heldBy(path) +
         heldBy(childStructures) + heldBy(reducedPaths) + heldBy(built) + heldBy(accepted) +
         heldBy(frontier) + heldBy(nextFrontier) + heldBy(frames) + heldBy(heldBranches);
}

void ParseContext::restart(const Trace& trace_, std::ostream& errors_, const BudgetLimits& limits,
                           MemoryPool* pool) {
  clear();
  trace = trace_;
  errors = &errors_;
  // This must follow clear(), which leaves a default budget behind. Assigning in place keeps valid
  // the pointer to the budget that the path table was given at construction.
  budget = Budget(limits, pool);
}

// The match trees go first: they free the nodes they hold, whose tokens are in the arena.
void ParseContext::clear() {
  trees.clear();
  branchMemory.reset();
  branchBytes = 0;
  graphBytes = 0;
  graphMemory.reset();
  scratch.keepRoom();
  // bytesHeld() uses the figure cached here, so it is read again after keepRoom() has changed the
  // capacities.
  readScratch();
  scratch.paths.release();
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
