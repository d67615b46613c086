// Debug traces: which bits of the debug level switch on which traces, and where they go.
#pragma once

#include <ostream>

namespace synthor {

enum DebugBit {
  kDebugRun = 1,      // compiled rules, input tokens, parse loop
  kDebugMatch = 2,    // expression matching, branch removal
  kDebugRule = 8,     // rule attempts, branch addition
  kDebugDetail = 15,  // match-tree detail: all four low bits together
};

// A debug level and the stream its traces go to. Traces share the stream with the trees, in
// the order they are produced.
class Trace {
 public:
  Trace(int level, std::ostream& out) : level_(level), out_(&out) {}

  bool on(int bit) const { return (level_ & bit) == bit; }
  int level() const { return level_; }
  std::ostream& out() const { return *out_; }

 private:
  int level_;
  std::ostream* out_;
};

}  // namespace synthor
