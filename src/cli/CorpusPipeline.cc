#include "cli/CorpusPipeline.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

namespace synthor::cli {

namespace {

// Enough runs in flight to keep every worker busy while one of them is slow.
constexpr std::size_t kInFlightPerWorker = 4;
// Long enough that handing runs over costs little beside parsing them.
constexpr std::size_t kRunLength = 16;
// A sentence that takes longer than this is heavy: handing it over alone costs nothing beside it.
constexpr std::chrono::milliseconds kHeavySentence{2};

}  // namespace

CorpusPipeline::CorpusPipeline(unsigned workers, Parse parse, Deliver deliver, Idle idle)
    : parse_(std::move(parse)),
      deliver_(std::move(deliver)),
      idle_(std::move(idle)),
      mostInFlight_(kInFlightPerWorker * workers) {
  if (workers < 2) return;
  waiting_.resize(mostInFlight_);
  startWorkers(workers);
  if (!refusal_.empty()) {
    // The threads took what the system had left: keep half of them, so that the parses have
    // room too.
    mostStarted_ = workers_.size();
    const std::size_t keep = mostStarted_ / 2;
    stopWorkers();
    startWorkers(keep);
  }
  mostInFlight_ = kInFlightPerWorker * std::max<std::size_t>(workers_.size(), 1);
  waiting_.resize(mostInFlight_);
}

void CorpusPipeline::startWorkers(std::size_t count) {
  try {
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
  } catch (const std::system_error& refused) {
    if (refusal_.empty()) refusal_ = refused.what();
  } catch (const std::bad_alloc& refused) {
    if (refusal_.empty()) refusal_ = refused.what();
  }
}

void CorpusPipeline::stopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  jobReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = false;
}

CorpusPipeline::~CorpusPipeline() { finish(); }

bool CorpusPipeline::submit(CorpusSentence sentence) {
  if (workers_.empty()) {
    if (failed_) return false;
    SentenceOutcome outcome = parse_(sentence, true, callerWorkspace_);
    if (outcome.retry != Retry::kNone) outcome.source = std::move(sentence);
    failed_ = !deliver_(outcome);
    return !failed_;
  }
  run_.push_back(std::move(sentence));
  const std::size_t runLength = heavy_.load(std::memory_order_relaxed) ? 1 : kRunLength;
  return run_.size() < runLength || enqueue();
}

void CorpusPipeline::awaitInput() {
  if (!workers_.empty()) {
    if (!run_.empty()) enqueue();
  } else if (!failed_) {
    idle_();
  }
}

bool CorpusPipeline::enqueue() {
  std::unique_lock<std::mutex> lock(mutex_);
  roomFree_.wait(lock, [this] { return failed_ || submitted_ - delivered_ < mostInFlight_; });
  if (failed_) {
    run_.clear();
    return false;
  }
  Job job;
  job.sequence = submitted_++;
  job.outcomes.reserve(run_.size());
  job.run = std::move(run_);
  jobs_.push_back(std::move(job));
  run_.clear();
  lock.unlock();
  jobReady_.notify_one();
  return true;
}

bool CorpusPipeline::awaitDelivery() {
  if (workers_.empty()) return false;
  if (!run_.empty()) enqueue();
  std::unique_lock<std::mutex> lock(mutex_);
  if (failed_ || delivered_ == submitted_) return false;
  const std::size_t before = delivered_;
  runDelivered_.wait(lock, [&] { return failed_ || delivered_ != before; });
  return !failed_;
}

bool CorpusPipeline::finish() {
  if (!workers_.empty() && !run_.empty()) enqueue();
  stopWorkers();
  return !failed_;
}

void CorpusPipeline::work() {
  ParseWorkspace workspace;
  Job job;
  while (takeJob(job)) {
    Outcomes outcomes = std::move(job.outcomes);
    for (CorpusSentence& sentence : job.run) {
      beginParsing(workspace);
      const auto started = std::chrono::steady_clock::now();
      outcomes.push_back(parse_(sentence, false, workspace));
      const bool heavy = std::chrono::steady_clock::now() - started > kHeavySentence;
      endParsing();
      heavy_.store(heavy, std::memory_order_relaxed);
      if (outcomes.back().retry != Retry::kNone) outcomes.back().source = std::move(sentence);
    }
    deliverInOrder(job.sequence, std::move(outcomes));
  }
}

// The counter goes up before alone_ is looked at again, and the deliverer sets alone_ before it
// looks at the counter: one of the two sees the other. A worker that waits gives back what its
// workspace kept, so that the sentence parsed alone has the memory to itself.
void CorpusPipeline::beginParsing(ParseWorkspace& workspace) {
  for (;;) {
    if (alone_.load()) {
      workspace.release();
      std::unique_lock<std::mutex> lock(mutex_);
      aloneOver_.wait(lock, [this] { return !alone_.load(); });
    }
    parsing_.fetch_add(1);
    if (!alone_.load()) return;
    endParsing();
  }
}

void CorpusPipeline::endParsing() {
  if (parsing_.fetch_sub(1) == 1 && alone_.load()) {
    std::lock_guard<std::mutex> lock(mutex_);
    allParsed_.notify_all();
  }
}

// Parses the sentence again with the run's memory to itself: the other workers finish the
// parses they are in and start no other until it is written.
bool CorpusPipeline::deliverAlone(SentenceOutcome& outcome) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    alone_.store(true);
    allParsed_.wait(lock, [this] { return parsing_.load() == 0; });
  }
  const bool written = deliver_(outcome);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    alone_.store(false);
  }
  aloneOver_.notify_all();
  return written;
}

bool CorpusPipeline::takeJob(Job& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  jobReady_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
  if (failed_) jobs_.clear();  // nothing more can be written: parsing would be wasted
  if (jobs_.empty()) return false;
  job = std::move(jobs_.front());
  jobs_.pop_front();
  return true;
}

// Whichever worker finds the next outcome due delivers it, and every later one that is
// already waiting; the lock is let go while an outcome is written. Once all that was submitted
// is delivered, the same worker calls idle_, so that only one thread at a time writes.
void CorpusPipeline::deliverInOrder(std::size_t sequence, Outcomes outcomes) {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_[sequence % waiting_.size()] = std::move(outcomes);
  if (delivering_) return;
  delivering_ = true;
  for (;;) {
    std::optional<Outcomes>& due = waiting_[delivered_ % waiting_.size()];
    if (!due) {
      if (failed_ || !unflushed_ || delivered_ != submitted_) break;
      unflushed_ = false;
      lock.unlock();
      idle_();
      lock.lock();
      continue;
    }
    Outcomes next = std::move(*due);
    due.reset();
    if (!failed_) {
      lock.unlock();
      bool written = true;
      for (SentenceOutcome& outcome : next) {
        if (!written) break;
        written = outcome.retry == Retry::kNone ? deliver_(outcome) : deliverAlone(outcome);
      }
      lock.lock();
      failed_ = failed_ || !written;
      unflushed_ = true;
    }
    ++delivered_;
    roomFree_.notify_one();  // only the thread that submits waits for room
    runDelivered_.notify_one();
  }
  delivering_ = false;
}

}  // namespace synthor::cli
