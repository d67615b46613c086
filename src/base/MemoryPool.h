// The memory a whole run may use, shared by everything that holds memory for it: the grammar,
// the text being read, the parses in flight and the output that waits to be written.
#pragma once

#include <atomic>
#include <cstddef>

namespace synthor {

// A count of bytes against a limit, safe to use from several threads at once. Holders take
// bytes before they hold them and give them back when they let them go; a holder that cannot
// take what it needs gives up (a parse is abandoned, a read ends). The pool is owned by the run
// that shares it; it allocates nothing itself.
class MemoryPool {
 public:
  explicit MemoryPool(std::size_t limit) : limit_(limit) {}
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

  // 0: no limit.
  std::size_t limit() const { return limit_; }
  std::size_t used() const { return used_.load(std::memory_order_relaxed); }
  // The most that was ever held at once.
  std::size_t peak() const { return peak_.load(std::memory_order_relaxed); }

  // Takes `bytes` when they fit beside what is held; false, taking nothing, when they do not.
  bool take(std::size_t bytes) {
    std::size_t used = used_.load(std::memory_order_relaxed);
    do {
      if (limit_ && (bytes > limit_ || used > limit_ - bytes)) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    std::size_t peak = peak_.load(std::memory_order_relaxed);
    while (used + bytes > peak &&
           !peak_.compare_exchange_weak(peak, used + bytes, std::memory_order_relaxed)) {
    }
    return true;
  }
  void give(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> used_{0};
  std::atomic<std::size_t> peak_{0};
};

// What one holder (a parse, an output buffer, a sentence's text) has taken from a pool. It may
// grow in steps, so that a holder that grows often touches the pool once per step, and gives all
// it took back when it is destroyed. Without a pool it holds nothing and covers everything.
class PoolShare {
 public:
  explicit PoolShare(MemoryPool* pool = nullptr, std::size_t step = 1)
      : pool_(pool), step_(step ? step : 1) {}
  ~PoolShare() { release(); }
  PoolShare(const PoolShare&) = delete;
  PoolShare& operator=(const PoolShare&) = delete;
  PoolShare(PoolShare&& other) noexcept
      : pool_(other.pool_), step_(other.step_), held_(other.held_) {
    other.held_ = 0;
  }
  PoolShare& operator=(PoolShare&& other) noexcept {
    if (this != &other) {
      release();
      pool_ = other.pool_;
      step_ = other.step_;
      held_ = other.held_;
      other.held_ = 0;
    }
    return *this;
  }

  MemoryPool* pool() const { return pool_; }
  std::size_t held() const { return held_; }

  // Makes the share hold at least `bytes`; false when the pool cannot give that much.
  bool cover(std::size_t bytes) {
    if (!pool_ || bytes <= held_) return true;
    std::size_t add = (bytes + step_ - 1) / step_ * step_ - held_;
    if (!pool_->take(add)) {
      add = bytes - held_;  // the last bytes the pool has left, short of a whole step
      if (!pool_->take(add)) return false;
    }
    held_ += add;
    return true;
  }

  // Gives everything back.
  void release() {
    if (!pool_ || held_ == 0) return;
    pool_->give(held_);
    held_ = 0;
  }

 private:
  MemoryPool* pool_;
  std::size_t step_;
  std::size_t held_ = 0;
};

}  // namespace synthor
