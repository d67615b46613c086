// Compiles grammar texts for the requests: from the cache when it can, otherwise in one of the
// parse slots and under a time limit. A text can take the grammar reader a long time, and the
// reader cannot be stopped; so each compile runs on a thread of its own, and a request that has
// waited long enough is answered while the compile goes on, holding its slot, to the end. Its
// grammar is then kept, so that asking again is answered at once.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "workbench/GrammarCache.h"
#include "workbench/ParseSlots.h"

namespace synthor::workbench {

class GrammarCompiler {
 public:
  // Each grammar is checked against `sample`, sentences of word lines (none when empty).
  GrammarCompiler(std::shared_ptr<ParseSlots> slots, std::string sample, double maxSeconds);

  enum class Outcome { kDone, kBusy, kTooSlow };
  struct Result {
    Outcome outcome = Outcome::kDone;
    std::shared_ptr<const CompiledGrammar> grammar;  // set when done
  };

  // Waits up to `slotWait` for a slot, then up to the time limit for the compile.
  Result compile(std::string_view text, std::chrono::milliseconds slotWait);

  double maxSeconds() const { return maxSeconds_; }

 private:
  // Shared with the compile threads, which may outlive a request.
  struct Shared {
    std::shared_ptr<ParseSlots> slots;
    std::string sample;
    GrammarCache cache{8};
  };
  std::shared_ptr<Shared> shared_;
  double maxSeconds_;
};

}  // namespace synthor::workbench
