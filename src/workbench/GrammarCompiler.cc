/*
 * Answers from the cache or compiles on a detached thread, waiting on two promises in turn: one
 * tells whether a parse slot was got, the other brings the grammar. A caller that stops waiting
 * leaves the thread to finish and fill the cache.
 */
#include "workbench/GrammarCompiler.h"

#include <future>
#include <thread>
#include <utility>

namespace synthor::workbench {

GrammarCompiler::GrammarCompiler(std::shared_ptr<ParseSlots> slots, std::string sample,
                                 double maxSeconds)
    : shared_(std::make_shared<Shared>()), maxSeconds_(maxSeconds) {
  shared_->slots = std::move(slots);
  shared_->sample = std::move(sample);
}

GrammarCompiler::Result GrammarCompiler::compile(std::string_view text,
                                                 std::chrono::milliseconds slotWait) {
  if (std::shared_ptr<const CompiledGrammar> kept = shared_->cache.find(text)) {
    return {Outcome::kDone, std::move(kept)};
  }
  // The thread tells whether it got a slot, then gives the grammar.
  std::promise<bool> slotted;
  std::future<bool> started = slotted.get_future();
  std::promise<std::shared_ptr<const CompiledGrammar>> promise;
  std::future<std::shared_ptr<const CompiledGrammar>> done = promise.get_future();
  // The thread owns a copy of the text and a share of the state, as the caller's view and this
  // object may be gone before it ends.
  std::thread([shared = shared_, text = std::string(text), slotWait, slotted = std::move(slotted),
               promise = std::move(promise)]() mutable {
    ParseSlots::Slot slot(*shared->slots, slotWait);
    slotted.set_value(slot.held());
    if (!slot.held()) return;
    std::shared_ptr<const CompiledGrammar> compiled = compileGrammar(text, shared->sample);
    // Kept before it is handed over, so that a caller who has the grammar can already find it in
    // the cache.
    shared->cache.keep(std::move(text), compiled);
    promise.set_value(std::move(compiled));
  }).detach();
  // The thread gives up on the slot after `slotWait` itself; the margin lets it say so.
  constexpr std::chrono::seconds kMargin{1};
  // get() would block without limit, so it is called only once the answer is ready.
  if (started.wait_for(slotWait + kMargin) != std::future_status::ready || !started.get()) {
    return {Outcome::kBusy, nullptr};
  }
  if (done.wait_for(std::chrono::duration<double>(maxSeconds_)) != std::future_status::ready) {
    return {Outcome::kTooSlow, nullptr};
  }
  return {Outcome::kDone, done.get()};
}

}  // namespace synthor::workbench
