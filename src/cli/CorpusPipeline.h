// The sentences of a corpus parsed on worker threads and handed over in input order, with only
// a few of them in flight at a time, so that memory stays bounded on a corpus of any size.
// Workers take short runs of sentences, so that the threads meet once a run, not once a
// sentence; each parses its sentences one after the other. Heavy sentences (and the first ones,
// until one is seen to be light) go out one at a time, so that every worker has one. Each
// parsing thread keeps one ParseWorkspace for all its sentences.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/SentenceParse.h"
#include "cli/CorpusSentence.h"
#include "input/CorpusSplitter.h"

namespace synthor::cli {

class CorpusPipeline {
 public:
  // `due`: the sentence is next to be written and no other is being parsed (one worker).
  // `workspace`: the parsing thread's, kept from one of its sentences to the next.
  using Parse =
      std::function<SentenceOutcome(CorpusSentence&, bool due, ParseWorkspace& workspace)>;
  // Takes each outcome in input order, one at a time; false stops the run (a write failed). An
  // outcome with a Retry comes with its sentence and while no other sentence is being parsed.
  using Deliver = std::function<bool(SentenceOutcome&)>;
  // Called after a delivery that leaves nothing parsed or waiting to be parsed, so that the
  // output can be flushed while the input is slow to come.
  using Idle = std::function<void()>;

  // With one worker, each sentence is parsed and delivered at once on the calling thread. When
  // the system refuses to start all the threads asked for, the pipeline goes on with those it
  // has (refusal() says why), or with none, on the calling thread.
  CorpusPipeline(unsigned workers, Parse parse, Deliver deliver, Idle idle);
  ~CorpusPipeline();
  CorpusPipeline(const CorpusPipeline&) = delete;
  CorpusPipeline& operator=(const CorpusPipeline&) = delete;

  // Hands a sentence over, waiting while too many are in flight; false once delivery failed.
  // With several workers, the sentence may wait for more to make up a run.
  bool submit(CorpusSentence sentence);
  // The caller is about to wait for more input: the sentences held back go to the workers, and
  // with one worker the idle call comes here.
  void awaitInput();
  // Waits until every sentence submitted is delivered; false when delivery failed.
  bool finish();
  // Hands over the sentences held back and waits until one more run is delivered; false when
  // nothing was left to deliver.
  bool awaitDelivery();

  // The worker threads running (0 when the calling thread parses), and why there are fewer than
  // were asked for, or "" when there are not.
  std::size_t threads() const { return workers_.size(); }
  const std::string& refusal() const { return refusal_; }
  // After a refusal: how many threads the system did start.
  std::size_t mostStarted() const { return mostStarted_; }

 private:
  using Run = std::vector<CorpusSentence>;
  using Outcomes = std::vector<SentenceOutcome>;
  // A run of sentences, its place in the input, and room made for their outcomes when it was
  // handed over: a worker that runs out of memory can still hand its outcomes back.
  struct Job {
    std::size_t sequence = 0;
    Run run;
    Outcomes outcomes;
  };

  // Starts up to `count` workers, as many as the system lets it.
  void startWorkers(std::size_t count);
  // Lets the workers finish what was handed over, and waits for them to end.
  void stopWorkers();
  bool enqueue();
  void work();
  bool takeJob(Job& job);
  void deliverInOrder(std::size_t sequence, Outcomes outcomes);
  bool deliverAlone(SentenceOutcome& outcome);
  // A worker's turn to parse its next sentence: not while a sentence is delivered alone.
  void beginParsing(ParseWorkspace& workspace);
  void endParsing();

  Parse parse_;
  Deliver deliver_;
  Idle idle_;
  std::size_t mostInFlight_ = 0;
  std::string refusal_;
  std::size_t mostStarted_ = 0;
  // The last sentence parsed took long: runs are one sentence long.
  std::atomic<bool> heavy_{true};

  Run run_;                         // the sentences submitted since the last run went out
  ParseWorkspace callerWorkspace_;  // the calling thread's, when it parses

  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::condition_variable roomFree_;
  std::deque<Job> jobs_;
  // Runs parsed while an earlier one is not delivered yet, each in the slot of its sequence
  // number modulo the most in flight (made at the start, so that handing outcomes back takes no
  // memory).
  std::vector<std::optional<Outcomes>> waiting_;
  std::size_t submitted_ = 0;  // runs
  std::size_t delivered_ = 0;
  bool delivering_ = false;  // a worker is writing outcomes out; the others leave theirs
  bool unflushed_ = false;   // outcomes were delivered since the last idle call
  bool closed_ = false;
  bool failed_ = false;
  // A sentence is parsed again alone: the workers start no parse, and it waits for theirs.
  std::atomic<bool> alone_{false};
  std::atomic<std::size_t> parsing_{0};
  std::condition_variable allParsed_;
  std::condition_variable aloneOver_;
  std::condition_variable runDelivered_;
  std::vector<std::thread> workers_;
};

}  // namespace synthor::cli
