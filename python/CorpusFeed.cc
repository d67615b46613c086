/*
 * Splits corpus text either on the caller's thread or on a worker thread, and submits the
 * sentences to the parser. The splitter has no lock of its own: the flags under mutex_ say whose
 * turn it is, and the caller touches it only after awaitIdle. So pieces are split in the order
 * they were fed, and at most one waits.
 */
#include "CorpusFeed.h"

#include <utility>
#include <vector>

namespace synthor::python {

CorpusFeed::CorpusFeed(api::CorpusParser& parser, api::Input input)
    : parser_(parser), splitter_(input), thread_([this] { run(); }) {}

CorpusFeed::~CorpusFeed() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CorpusFeed::feed(std::string piece) {
  std::unique_lock<std::mutex> lock(mutex_);
  awaitIdle(lock);
  if (piece.size() < kHandedOver) {
    // Not worth a hand-over (a line at a time): split here, while the thread is idle.
    lock.unlock();
    splitter_.feed(piece);
    submitComplete();
    return;
  }
  waiting_ = std::move(piece);
  lock.unlock();
  changed_.notify_all();
}

std::string CorpusFeed::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    awaitIdle(lock);
  }
  splitter_.finish();
  submitComplete();
  return splitter_.trailingComments();
}

void CorpusFeed::awaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !waiting_ && !splitting_; });
  // The exchange clears the error, so it is thrown once, by the next feed or finish.
  if (failed_) std::rethrow_exception(std::exchange(failed_, nullptr));
}

void CorpusFeed::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || waiting_; });
    // Tested before waiting_, which is why a piece still waiting is dropped.
    if (stopping_) return;
    const std::string piece = std::move(*waiting_);
    waiting_.reset();
    // Set under the same lock that empties waiting_, so awaitIdle cannot see the thread as idle in
    // between.
    splitting_ = true;
    lock.unlock();
    try {
      splitter_.feed(piece);
      submitComplete();
    } catch (...) {
      lock.lock();
      failed_ = std::current_exception();
      lock.unlock();
    }
    lock.lock();
    splitting_ = false;
    changed_.notify_all();
  }
}

// The sentences the splitter has complete, submitted in groups: one hand-over to the workers for
// each.
void CorpusFeed::submitComplete() {
  constexpr std::size_t kGroup = 64;
  std::vector<api::CorpusSentence> group;
  while (std::optional<api::CorpusSentence> sentence = splitter_.next()) {
    group.push_back(std::move(*sentence));
    // With 130 sentences complete, the groups are 64, 64 and, after the loop, 2.
    if (group.size() == kGroup) parser_.submit(std::exchange(group, {}));
  }
  if (!group.empty()) parser_.submit(std::move(group));
}

}  // namespace synthor::python
