// A cap on the parses that run at once, shared by every request: a parse waits a little for a
// free slot, then gives up so that a busy server answers rather than piling up work.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace synthor::workbench {

class ParseSlots {
 public:
  explicit ParseSlots(std::size_t slots) : free_(slots) {}

  // Holds one slot while it lives, if it got one.
  class Slot {
   public:
    Slot(ParseSlots& slots, std::chrono::milliseconds wait) : slots_(slots) {
      std::unique_lock<std::mutex> lock(slots_.mutex_);
      held_ = slots_.freed_.wait_for(lock, wait, [&] { return slots_.free_ > 0; });
      if (held_) --slots_.free_;
    }
    ~Slot() {
      if (!held_) return;
      {
        std::lock_guard<std::mutex> lock(slots_.mutex_);
        ++slots_.free_;
      }
      slots_.freed_.notify_one();
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    bool held() const { return held_; }

   private:
    ParseSlots& slots_;
    bool held_ = false;
  };

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t free_;
};

}  // namespace synthor::workbench
