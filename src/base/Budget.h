// The memory and time one parse may use, and the exception that ends a parse that used them up.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>

#include "base/MemoryPool.h"

namespace synthor {

struct BudgetLimits {
  std::size_t maxBytes = 0;  // 0: no limit
  double maxSeconds = 0;     // 0: no limit
  // Set by the caller to stop the parse (a Ctrl-C): it then ends as if its time had run out.
  const std::atomic<bool>* cancel = nullptr;
};

// Thrown out of a parse whose budget has run out; the parse is abandoned.
class BudgetExceeded : public std::exception {
 public:
  enum class Kind { kMemory, kTime };
  explicit BudgetExceeded(Kind kind_, bool crowded_ = false) : kind(kind_), crowded(crowded_) {}
  const char* what() const noexcept override {
    return kind == Kind::kMemory ? "memory budget exhausted" : "time budget exhausted";
  }

  const Kind kind;
  // The run's shared pool ran dry, not the parse's own limit: the parse might fit once others
  // have given back what they hold.
  const bool crowded;
};

// Counts what a parse charges against its limits. The memory check is a comparison; the clock is
// read once the checks have reported enough work since the last reading, which keeps checks
// cheap enough for the inner loops and the clock read often enough wherever the work goes.
// With a pool, the memory comes from it too: the parse holds a share of the run's pool that
// grows as the parse does, and is given back when the budget goes.
class Budget {
 public:
  explicit Budget(const BudgetLimits& limits_ = {}, MemoryPool* pool = nullptr)
      : limits(limits_), share_(pool, stepFor(pool)) {}

  // Starts the clock.
  void start() { started_ = Clock::now(); }
  void charge(std::size_t bytes) { charged_ += bytes; }
  std::size_t charged() const { return charged_; }
  // What the parse holds of the run's pool.
  PoolShare& share() { return share_; }

  // Throws BudgetExceeded when `inUse` bytes plus what was charged exceed the memory limit, or
  // when the time is up. `work` is what the caller did since its last check, in steps of about
  // the same cost (a matching node made, a branch of a match tree passed over or written out).
  void check(std::size_t inUse, std::size_t work = 1) {
    lastInUse_ = inUse;
    require(inUse, work);
  }

  // Throws as check() would once `bytes` more than the last check saw are held: for a store
  // about to take new room while it holds its old, both at once for a moment.
  void checkGrowth(std::size_t bytes) { require(lastInUse_ + bytes, 0); }

  BudgetLimits limits;  // set when the budget is made (a new one replaces it)

 private:
  using Clock = std::chrono::steady_clock;

  void require(std::size_t inUse, std::size_t work) {
    const std::size_t total = inUse + charged_;
    if (limits.maxBytes && total > limits.maxBytes) {
      throw BudgetExceeded(BudgetExceeded::Kind::kMemory);
    }
    if (!share_.cover(total)) throw BudgetExceeded(BudgetExceeded::Kind::kMemory, true);
    if (limits.maxSeconds <= 0 && !limits.cancel) return;
    workSinceReading_ += work;
    if (workSinceReading_ < kWorkPerClockReading) return;
    workSinceReading_ = 0;
    if (limits.cancel && limits.cancel->load(std::memory_order_relaxed)) {
      throw BudgetExceeded(BudgetExceeded::Kind::kTime);
    }
    if (limits.maxSeconds > 0 && timeIsUp()) throw BudgetExceeded(BudgetExceeded::Kind::kTime);
  }

  // A parse takes memory from the pool in steps of 64 KiB, so that one that grows to a gigabyte
  // touches it some 16,000 times; a small pool gives 1/256 of itself at a time.
  static std::size_t stepFor(const MemoryPool* pool) {
    constexpr std::size_t kStep = std::size_t{1} << 16;
    if (!pool || pool->limit() == 0 || pool->limit() / 256 >= kStep) return kStep;
    return pool->limit() / 256;
  }
  // A few microseconds of work between readings of the clock.
  static constexpr std::size_t kWorkPerClockReading = 256;

  bool timeIsUp() const {
    return std::chrono::duration<double>(Clock::now() - started_).count() > limits.maxSeconds;
  }

  PoolShare share_;
  Clock::time_point started_ = Clock::now();
  std::size_t charged_ = 0;
  std::size_t lastInUse_ = 0;
  std::size_t workSinceReading_ = 0;
};

}  // namespace synthor
