// Corpus text split into sentences and submitted to a corpus parser on a thread of its own, one
// piece behind the caller: the caller's thread, which takes the results and makes them into
// Python objects, is left to that while the next piece is split.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "api/synthor.h"

namespace synthor::python {

class CorpusFeed {
 public:
  CorpusFeed(api::CorpusParser& parser, api::Input input);
  ~CorpusFeed();  // a piece being split is finished; one still waiting is dropped
  CorpusFeed(const CorpusFeed&) = delete;
  CorpusFeed& operator=(const CorpusFeed&) = delete;

  // Pieces shorter than this are split on the caller's thread.
  static constexpr std::size_t kHandedOver = 4096;

  // Waits until the piece before has been split and its sentences submitted, then hands `piece`
  // over. Rethrows what splitting a piece threw.
  void feed(std::string piece);
  // Waits until every piece is split and submitted, then submits the last sentence; returns the
  // comment lines that no sentence followed.
  std::string finish();

 private:
  void run();
  void submitComplete();
  void awaitIdle(std::unique_lock<std::mutex>& lock);

  api::CorpusParser& parser_;
  api::CorpusSplitter splitter_;  // the feed's thread's, and the caller's once it is idle
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> waiting_;
  bool splitting_ = false;
  bool stopping_ = false;
  std::exception_ptr failed_;
  std::thread thread_;
};

}  // namespace synthor::python
