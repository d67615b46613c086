#include "engine/FailedAttempt.h"

#include <memory>
#include <sstream>
#include <vector>

#include "engine/RecordingPolicy.h"
#include "engine/RuleMatch.h"
#include "engine/SRNode.h"
#include "grammar/Grammar.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// Runs one rule after another in one context, from a frontier of one word: every symbol the
// body reaches is tried on it once per branch, and the recording policy lets none match.
class Recorder {
 public:
  FirstSymbols courseOf(const Rule& rule) {
    if (!context_) begin();
    context_->course = {};
    context_->steps = 0;
    context_->ledger = Ledger();
    try {
      matchRuleWith<RecordingPolicy>(rule, &frontier_, *context_, built_);
    } catch (const CourseTooLong&) {
      context_.reset();  // abandoned half-way: the next rule starts afresh
      return {};
    }
    FirstSymbols course = std::move(context_->course);
    course.expressionMatches = context_->ledger.totals(0).regexMatchInvoked;
    course.known = true;
    return course;
  }

 private:
  void begin() {
    context_ = std::make_unique<RecordingContext>(errors_);
    // Not punctuation, so that every symbol is tried on the word itself.
    word_.token = context_->arena.word("", "", "", "", "", "");
    frontier_.assign(1, &word_);
  }

  std::ostringstream errors_;  // a recording attempt has nothing to report
  std::unique_ptr<RecordingContext> context_;
  SRUnion end_{nullptr};
  SRNode word_{nullptr, &end_};
  std::vector<SRNode*> frontier_;
  std::vector<SRNode*> built_;
};

}  // namespace

void recordFirstSymbols(Grammar& grammar) {
  Recorder recorder;
  grammar.recordFirstSymbols([&recorder](const Rule& rule) { return recorder.courseOf(rule); });
}

}  // namespace synthor
