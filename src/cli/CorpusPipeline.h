// The sentences of a corpus parsed on worker threads and handed over in input order, with only
// a few of them in flight at a time, so that memory stays bounded on a corpus of any size.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "cli/CorpusSentence.h"
#include "input/CorpusSplitter.h"

namespace synthor::cli {

class CorpusPipeline {
 public:
  using Parse = std::function<SentenceOutcome(CorpusSentence&)>;
  // Takes each outcome in input order, one at a time; false stops the run (a write failed).
  using Deliver = std::function<bool(SentenceOutcome&)>;
  // Called after a delivery that leaves nothing parsed or waiting to be parsed, so that the
  // output can be flushed while the input is slow to come.
  using Idle = std::function<void()>;

  // With one worker, each sentence is parsed and delivered at once on the calling thread.
  CorpusPipeline(unsigned workers, Parse parse, Deliver deliver, Idle idle);
  ~CorpusPipeline();
  CorpusPipeline(const CorpusPipeline&) = delete;
  CorpusPipeline& operator=(const CorpusPipeline&) = delete;

  // Hands a sentence over, waiting while too many are in flight; false once delivery failed.
  bool submit(CorpusSentence sentence);
  // The caller is about to wait for more input: with one worker, the idle call comes here.
  void awaitInput();
  // Waits until every sentence submitted is delivered; false when delivery failed.
  bool finish();

 private:
  using Job = std::pair<std::size_t, CorpusSentence>;

  bool enqueue(CorpusSentence sentence);
  void work();
  bool takeJob(Job& job);
  void deliverInOrder(std::size_t sequence, SentenceOutcome outcome);

  Parse parse_;
  Deliver deliver_;
  Idle idle_;
  const std::size_t mostInFlight_;

  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::condition_variable roomFree_;
  std::deque<Job> jobs_;
  std::map<std::size_t, SentenceOutcome> waiting_;  // parsed, but an earlier one is not yet
  std::size_t submitted_ = 0;
  std::size_t delivered_ = 0;
  bool delivering_ = false;  // a worker is writing outcomes out; the others leave theirs
  bool unflushed_ = false;   // outcomes were delivered since the last idle call
  bool closed_ = false;
  bool failed_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace synthor::cli
