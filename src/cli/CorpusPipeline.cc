#include "cli/CorpusPipeline.h"

namespace synthor::cli {

namespace {

// Enough sentences in flight to keep every worker busy while one of them is slow.
constexpr std::size_t kInFlightPerWorker = 4;

}  // namespace

CorpusPipeline::CorpusPipeline(unsigned workers, Parse parse, Deliver deliver, Idle idle)
    : parse_(std::move(parse)),
      deliver_(std::move(deliver)),
      idle_(std::move(idle)),
      mostInFlight_(kInFlightPerWorker * workers) {
  if (workers < 2) return;
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

CorpusPipeline::~CorpusPipeline() { finish(); }

bool CorpusPipeline::submit(CorpusSentence sentence) {
  if (workers_.empty()) {
    if (failed_) return false;
    SentenceOutcome outcome = parse_(sentence);
    failed_ = !deliver_(outcome);
    return !failed_;
  }
  return enqueue(std::move(sentence));
}

void CorpusPipeline::awaitInput() {
  if (workers_.empty() && !failed_) idle_();
}

bool CorpusPipeline::enqueue(CorpusSentence sentence) {
  std::unique_lock<std::mutex> lock(mutex_);
  roomFree_.wait(lock, [this] { return failed_ || submitted_ - delivered_ < mostInFlight_; });
  if (failed_) return false;
  jobs_.emplace_back(submitted_++, std::move(sentence));
  lock.unlock();
  jobReady_.notify_one();
  return true;
}

bool CorpusPipeline::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  jobReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  return !failed_;
}

void CorpusPipeline::work() {
  Job job;
  while (takeJob(job)) deliverInOrder(job.first, parse_(job.second));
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
void CorpusPipeline::deliverInOrder(std::size_t sequence, SentenceOutcome outcome) {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_.emplace(sequence, std::move(outcome));
  if (delivering_) return;
  delivering_ = true;
  for (;;) {
    const auto due = waiting_.find(delivered_);
    if (due == waiting_.end()) {
      if (failed_ || !unflushed_ || delivered_ != submitted_) break;
      unflushed_ = false;
      lock.unlock();
      idle_();
      lock.lock();
      continue;
    }
    SentenceOutcome next = std::move(due->second);
    waiting_.erase(due);
    if (!failed_) {
      lock.unlock();
      const bool written = deliver_(next);
      lock.lock();
      failed_ = failed_ || !written;
      unflushed_ = true;
    }
    ++delivered_;
    roomFree_.notify_all();
  }
  delivering_ = false;
}

}  // namespace synthor::cli
