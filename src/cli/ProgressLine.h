// The progress of a corpus run, on one line of a terminal, redrawn a few times a second.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace synthor::cli {

// "synthor: 1200 sentences, 950 sentences/s": with the input's size known (0 when it is not),
// also the share done and the time left at the rate so far.
std::string progressText(std::uint64_t sentences, double seconds, std::uint64_t bytesDone,
                         std::uint64_t inputSize);

class ProgressLine {
 public:
  // Starts drawing on `terminal`; `inputSize` is 0 when the input's size is not known.
  ProgressLine(std::ostream& terminal, std::uint64_t inputSize);
  // Stops, and clears the line.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // A sentence is written; the input up to `endOffset` is done with.
  void sentenceDone(std::uint64_t endOffset) {
    sentences_.fetch_add(1, std::memory_order_relaxed);
    bytes_.store(endOffset, std::memory_order_relaxed);
  }
  // Writes messages to the terminal, on lines of their own.
  void writeMessages(std::string_view messages);

 private:
  void draw();
  void clear();

  std::ostream& terminal_;
  const std::uint64_t inputSize_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<std::uint64_t> sentences_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::mutex mutex_;  // the terminal, and the fields below
  std::condition_variable stopping_;
  bool stop_ = false;
  bool shown_ = false;
  std::thread drawer_;
};

}  // namespace synthor::cli
