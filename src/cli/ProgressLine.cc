/*
 * Draws a status line from a thread of its own while other threads count sentences. The counters
 * are atomic and need no lock; the mutex guards the terminal and the flags, so a message and a
 * redraw cannot mix. Messages wipe the line first, and the next tick draws it again.
 */
#include "cli/ProgressLine.h"

namespace synthor::cli {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

std::string minutesAndSeconds(double seconds) {
  // Rounds before splitting, so 59.6 seconds becomes 1:00 and not 0:60.
  const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
  const std::uint64_t rest = whole % 60;
  return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace

std::string progressText(std::uint64_t sentences, double seconds, std::uint64_t bytesDone,
                         std::uint64_t inputSize) {
  std::string text = "synthor: " + std::to_string(sentences) + " sentences";
  if (seconds > 0) {
    text += ", " + std::to_string(static_cast<std::uint64_t>(sentences / seconds)) + " sentences/s";
  }
  if (inputSize > 0) {
    const double done = bytesDone < inputSize ? static_cast<double>(bytesDone) / inputSize : 1;
    text += ", " + std::to_string(static_cast<int>(done * 100)) + "%";
    if (done > 0 && seconds > 0) {
      // Assumes the rest goes at the same rate: 25% done after 30 seconds gives 30 * 0.75 / 0.25 =
      // 90, shown as 1:30.
      text += ", " + minutesAndSeconds(seconds * (1 - done) / done) + " left";
    }
  }
  return text;
}

// The thread starts here, so drawer_ must stay the last member declared: draw() uses the others at
// once.
ProgressLine::ProgressLine(std::ostream& terminal, std::uint64_t inputSize)
    : terminal_(terminal), inputSize_(inputSize), drawer_([this] { draw(); }) {}

ProgressLine::~ProgressLine() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  stopping_.notify_all();
  // Joining before the last clear() ensures that no redraw follows it.
  drawer_.join();
  clear();
  terminal_.flush();
}

void ProgressLine::writeMessages(std::string_view messages) {
  std::lock_guard<std::mutex> lock(mutex_);
  clear();
  terminal_ << messages;
  terminal_.flush();
}

void ProgressLine::draw() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait releases the mutex, letting messages through between redraws. It comes before the
  // first drawing, so a run shorter than 250 ms shows no line.
  while (!stopping_.wait_for(lock, kRedrawEvery, [this] { return stop_; })) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    clear();
    terminal_ << progressText(sentences_.load(std::memory_order_relaxed), elapsed.count(),
                              bytes_.load(std::memory_order_relaxed), inputSize_);
    terminal_.flush();
    shown_ = true;
  }
}

// Back to the line's start, and the line wiped.
void ProgressLine::clear() {
  if (shown_) terminal_ << "\r\033[K";
  shown_ = false;
}

}  // namespace synthor::cli
