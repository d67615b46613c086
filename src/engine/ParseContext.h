// What one parse of one sentence works with: its token arena, its counters, its traces.
#pragma once

#include <cstdint>
#include <ostream>

#include "base/Statistics.h"
#include "base/Trace.h"
#include "tokens/TokenArena.h"

namespace synthor {

// One per sentence, used by one thread at a time; nothing in it is shared with another parse.
struct ParseContext {
  ParseContext(const Trace& trace_, std::ostream& errors_) : trace(trace_), errors(&errors_) {}
  ParseContext(const ParseContext&) = delete;
  ParseContext& operator=(const ParseContext&) = delete;

  bool debugging(int bit) const { return trace.on(bit); }
  std::ostream& out() const { return trace.out(); }

  // The counters, with the tokens the arena has made so far.
  Statistics counters() const {
    Statistics result = statistics;
    result.tokensCreated = arena.created();
    return result;
  }

  TokenArena arena;
  Statistics statistics;  // every counter but tokensCreated, which the arena keeps
  Trace trace;
  std::ostream* errors;
  // Matching nodes are numbered in order of creation, see RENode::getSerial.
  std::uint64_t nodesCreated = 0;
};

}  // namespace synthor
