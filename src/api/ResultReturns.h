// Where a corpus worker's results come back once the caller has let them go, to be freed by the
// worker that made them. Freeing them where they are let go costs the taking thread, which takes
// every result and is often the caller's only one, a lock of the worker's allocator and cache
// misses for each of their blocks; in the worker that made them they go back to its own caches.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "api/ParseResult.h"

namespace synthor::api {

class ResultReturns {
 public:
  // Results with a table larger than this are freed where they are let go, at once: a worker
  // might not come back for them for a long time.
  static constexpr std::size_t kLargestReturned = 256 << 10;

  // A handle to `result` that, when its last copy goes, sends the result back to `returns`.
  static std::shared_ptr<const Parse::Impl> lend(const std::shared_ptr<ResultReturns>& returns,
                                                 std::shared_ptr<const Parse::Impl> result);

  // What a lent handle calls when its last copy goes.
  void takeBack(std::shared_ptr<const Parse::Impl> result);
  // Frees what has come back; called by the worker.
  void freeReturned();
  // The worker has stopped: what has come back is freed, and what comes back later is freed
  // where it is let go.
  void close();

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<const Parse::Impl>> returned_;
  bool closed_ = false;
};

}  // namespace synthor::api
