// What the loops over the passes at one position share: the bound on the passes, the rejection
// of a new constituent and the warnings they give.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/ParseContext.h"
#include "engine/PassAcceptance.h"
#include "grammar/Rule.h"
#include "tokens/Rendering.h"
#include "tokens/Token.h"

namespace synthor {

class PositionPasses {
 public:
  PositionPasses(const Token& token, unsigned wordNumber, ParseContext& context)
      : token_(token), wordNumber_(wordNumber), context_(context) {}

  // Runs `pass` over `frontier` (which it replaces by what the pass accepted) until a pass
  // accepts nothing. Passes at one position end once no rule builds anything new; rules that
  // wrap their own results are caught as they do it, and the bound only guards against any
  // other way of never ending.
  template <class Pass>
  void run(std::vector<SRNode*>& frontier, Pass pass) const {
    for (unsigned passes = 1; !frontier.empty(); ++passes) {
      if (passes > kMaxPasses) {
        warn("the rules still build new constituents after " + std::to_string(kMaxPasses) +
             " passes; stopped there");
        break;
      }
      pass();
    }
  }

  // Why the pass rejects a new constituent, or null (PassAcceptance::rejection); the first
  // constituent at this position that wraps its own tags is reported.
  const char* rejection(const Rule& rule, const SRNode& state, const std::string& text,
                        StructureIds* structures) {
    const char* reason = context_.acceptance.rejection(rule, state, text, structures);
    if (reason == PassAcceptance::kRewraps && !rewrapReported_) {
      warn(rule.toString() +
           " wraps its own result again and again; the rewrapped "
           "constituents are left out");
      rewrapReported_ = true;
    }
    return reason;
  }

 private:
  static constexpr unsigned kMaxPasses = 1000;

  void warn(const std::string& message) const {
    context_.out().flush();
    *context_.errors << "synthor: word " << wordNumber_ << " ("
                     << renderingOf(token_, context_.arena.renderings()) << "): " << message
                     << "\n";
  }

  const Token& token_;
  const unsigned wordNumber_;
  ParseContext& context_;
  bool rewrapReported_ = false;
};

}  // namespace synthor
