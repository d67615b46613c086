#include "api/ResultReturns.h"

#include <utility>

namespace synthor::api {

namespace {

// The deleter of a lent handle: it holds the result itself and sends it back.
struct SendBack {
  std::shared_ptr<ResultReturns> returns;
  std::shared_ptr<const Parse::Impl> result;
  void operator()(const Parse::Impl*) { returns->takeBack(std::move(result)); }
};

}  // namespace

std::shared_ptr<const Parse::Impl> ResultReturns::lend(
    const std::shared_ptr<ResultReturns>& returns, std::shared_ptr<const Parse::Impl> result) {
  if (result->result.table.bytes() > kLargestReturned) return result;
  const Parse::Impl* held = result.get();
  return std::shared_ptr<const Parse::Impl>(held, SendBack{returns, std::move(result)});
}

void ResultReturns::takeBack(std::shared_ptr<const Parse::Impl> result) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!closed_) returned_.push_back(std::move(result));
  // Closed: the result is freed here, once the lock is let go.
}

void ResultReturns::freeReturned() {
  std::vector<std::shared_ptr<const Parse::Impl>> freed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (returned_.empty()) return;
    // The list keeps its room, so that sending back takes no allocation.
    freed.reserve(returned_.capacity());
    freed.swap(returned_);
  }
}

void ResultReturns::close() {
  std::vector<std::shared_ptr<const Parse::Impl>> freed;
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  freed.swap(returned_);
}

}  // namespace synthor::api
