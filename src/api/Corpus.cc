#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "api/CpuLimit.h"
#include "api/ParseResult.h"
#include "api/ResultReturns.h"
#include "input/InputSplitter.h"

namespace synthor::api {

struct CorpusSplitter::Impl {
  explicit Impl(InputFormat format) : splitter(format) {}
  InputSplitter splitter;
};

CorpusSplitter::CorpusSplitter() : CorpusSplitter(Input::line) {}

CorpusSplitter::CorpusSplitter(Input input)
    : impl_(std::make_unique<Impl>(input == Input::cohort ? InputFormat::kCohort
                                                          : InputFormat::kLine)) {}
CorpusSplitter::~CorpusSplitter() = default;
CorpusSplitter::CorpusSplitter(CorpusSplitter&&) noexcept = default;
CorpusSplitter& CorpusSplitter::operator=(CorpusSplitter&&) noexcept = default;

void CorpusSplitter::feed(std::string_view bytes) { impl_->splitter.feed(bytes); }

void CorpusSplitter::finish() { impl_->splitter.finish(); }

std::optional<CorpusSentence> CorpusSplitter::next() {
  synthor::CorpusSentence found;
  if (!impl_->splitter.next(found)) return std::nullopt;
  CorpusSentence sentence;
  sentence.number = found.number;
  sentence.line = found.firstLine;
  sentence.comments = std::move(found.comments);
  sentence.text = std::move(found.text);
  return sentence;
}

const std::string& CorpusSplitter::trailingComments() const {
  return impl_->splitter.trailingComments();
}

// A parse context kept from sentence to sentence; after a large parse it gives back what it kept.
struct SentenceParser::Impl {
  std::shared_ptr<const Parse::Impl> parse(CorpusSentence sentence) {
    std::size_t parseBytes = 0;
    std::shared_ptr<const Parse::Impl> result =
        runParse(grammar, std::move(sentence), options, &workspace, &parseBytes);
    constexpr std::size_t kLargeParseShare = 64;
    const std::size_t limit = options.maxMemory.value_or(defaultMaxMemory());
    if (limit > 0 && parseBytes > limit / kLargeParseShare) workspace.release();
    return result;
  }

  std::shared_ptr<const Grammar::Impl> grammar;
  ParseOptions options;
  ParseWorkspace workspace;
};

SentenceParser::SentenceParser(const Grammar& grammar, const ParseOptions& options)
    : impl_(std::make_unique<Impl>()) {
  impl_->grammar = grammar.impl_;
  impl_->options = options;
  impl_->options.trace = nullptr;
}

SentenceParser::~SentenceParser() = default;

Parse SentenceParser::parse(CorpusSentence sentence) {
  return Parse(impl_->parse(std::move(sentence)));
}

// Sentences wait in `queued`; a worker takes the earliest few, parses them without the lock and
// files each result in its place's slot, from where take() hands the results out in order. A
// worker takes its share of the queue (at most kBatch sentences) at once, so that with short
// sentences the lock is taken once for a few of them rather than twice for each.
struct CorpusParser::Impl {
  static constexpr std::size_t kBatch = 16;

  Impl(std::shared_ptr<const Grammar::Impl> grammar_, const ParseOptions& options_, unsigned jobs_)
      : grammar(std::move(grammar_)), options(options_), jobs(jobs_) {
    options.trace = nullptr;  // traces of sentences parsed side by side would interleave
  }

  // Each worker keeps one parse context from sentence to sentence, as the command line's do.
  // Its results come back to it to be freed (ResultReturns).
  void work() {
    SentenceParser::Impl parser{grammar, options, {}};
    const auto returns = std::make_shared<ResultReturns>();
    std::vector<std::pair<std::size_t, CorpusSentence>> batch;
    std::vector<std::pair<std::size_t, std::shared_ptr<const Parse::Impl>>> parsed;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      workAvailable.wait(lock, [this] { return stopping || !queued.empty(); });
      if (queued.empty()) break;
      takeShare(batch);
      lock.unlock();
      returns->freeReturned();
      for (auto& [place, sentence] : batch)
        parsed.emplace_back(place, ResultReturns::lend(returns, parser.parse(std::move(sentence))));
      batch.clear();
      lock.lock();
      file(parsed);
    }
    lock.unlock();
    returns->close();
  }

  void takeShare(std::vector<std::pair<std::size_t, CorpusSentence>>& batch) {
    const std::size_t share = std::clamp<std::size_t>(queued.size() / jobs, 1, kBatch);
    for (std::size_t i = 0; i < share; ++i) {
      batch.push_back(std::move(queued.front()));
      queued.pop_front();
    }
  }

  void queue(CorpusSentence sentence) {
    queued.emplace_back(submitted++, std::move(sentence));
    slots.emplace_back();
  }

  // Under the lock: the results go to their slots, and the taker is woken when it waits for them.
  void file(std::vector<std::pair<std::size_t, std::shared_ptr<const Parse::Impl>>>& parsed) {
    for (auto& [place, result] : parsed) slots[place - taken] = std::move(result);
    parsed.clear();
    while (readyUpTo < submitted && slots[readyUpTo - taken]) ++readyUpTo;
    if (readyUpTo >= wakeAt) resultReady.notify_all();
  }

  // Waits until the results of every place before `upTo` are in, or until `deadline`.
  void awaitResults(std::unique_lock<std::mutex>& lock, std::size_t upTo,
                    std::chrono::steady_clock::time_point deadline) {
    wakeAt = upTo;
    resultReady.wait_until(lock, deadline, [&] { return readyUpTo >= upTo; });
  }

  void awaitResults(std::unique_lock<std::mutex>& lock, std::size_t upTo) {
    wakeAt = upTo;
    resultReady.wait(lock, [&] { return readyUpTo >= upTo; });
  }

  Parse handOut() {
    Parse parse(std::move(slots.front()));
    slots.pop_front();
    ++taken;
    return parse;
  }

  const std::shared_ptr<const Grammar::Impl> grammar;
  ParseOptions options;
  const unsigned jobs;
  std::mutex mutex;
  std::condition_variable workAvailable;
  std::condition_variable resultReady;
  std::deque<std::pair<std::size_t, CorpusSentence>> queued;
  // One slot for each place from `taken` to `submitted`: its result once parsed.
  std::deque<std::shared_ptr<const Parse::Impl>> slots;
  std::size_t submitted = 0;
  std::size_t taken = 0;
  std::size_t readyUpTo = 0;  // every place before it has its result in `slots`, or was taken
  std::size_t wakeAt = 0;     // the taker waits for readyUpTo to reach this
  bool stopping = false;
  std::vector<std::thread> workers;
};

unsigned defaultJobs() { return usableCpus(); }

CorpusParser::CorpusParser(const Grammar& grammar, const ParseOptions& options, unsigned jobs)
    : impl_(std::make_unique<Impl>(grammar.impl_, options, jobs > 0 ? jobs : defaultJobs())) {
  jobs = impl_->jobs;
  impl_->workers.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) impl_->workers.emplace_back([this] { impl_->work(); });
}

CorpusParser::~CorpusParser() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
    impl_->queued.clear();
  }
  impl_->workAvailable.notify_all();
  for (std::thread& worker : impl_->workers) worker.join();
}

void CorpusParser::submit(CorpusSentence sentence) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->queue(std::move(sentence));
  }
  impl_->workAvailable.notify_one();
}

void CorpusParser::submit(std::vector<CorpusSentence> sentences) {
  if (sentences.empty()) return;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (CorpusSentence& sentence : sentences) impl_->queue(std::move(sentence));
  }
  if (sentences.size() == 1) {
    impl_->workAvailable.notify_one();
  } else {
    impl_->workAvailable.notify_all();
  }
}

std::optional<Parse> CorpusParser::take() {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  if (impl_->taken == impl_->submitted) return std::nullopt;
  impl_->awaitResults(lock, impl_->taken + 1);
  return impl_->handOut();
}

std::vector<Parse> CorpusParser::takeReady(std::size_t atLeast,
                                           std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  const std::size_t wanted =
      std::min(std::max<std::size_t>(atLeast, 1), impl_->submitted - impl_->taken);
  if (patience.count() > 0) {
    // A year stands for ever, and keeps the deadline within the clock's range.
    patience = std::min<std::chrono::milliseconds>(patience, std::chrono::hours(24 * 365));
    impl_->awaitResults(lock, impl_->taken + wanted, std::chrono::steady_clock::now() + patience);
  }
  std::vector<Parse> ready;
  ready.reserve(impl_->readyUpTo - impl_->taken);
  while (impl_->taken < impl_->readyUpTo) ready.push_back(impl_->handOut());
  return ready;
}

std::size_t CorpusParser::inFlight() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->submitted - impl_->taken;
}

unsigned CorpusParser::jobs() const { return impl_->jobs; }

}  // namespace synthor::api
