// The latest parse each page asked for: a page numbers its grammars, and a parse of an older
// one stops between sentences once a newer one has come in, so that a keystroke does not wait
// behind the parses of the grammars typed before it.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace synthor::workbench {

class ParseGenerations {
 public:
  // Pages remembered; the one heard from longest ago is forgotten first.
  static constexpr std::size_t kPages = 64;

  // Records that `page` now parses `generation`.
  void announce(const std::string& page, double generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = latest_.find(page);
    if (found != latest_.end()) {
      if (generation > found->second) found->second = generation;
      return;
    }
    latest_.emplace(page, generation);
    order_.push_back(page);
    if (order_.size() > kPages) {
      latest_.erase(order_.front());
      order_.pop_front();
    }
  }

  // Whether `page` has asked for a later generation since.
  bool stale(const std::string& page, double generation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = latest_.find(page);
    return found != latest_.end() && found->second > generation;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, double> latest_;
  std::deque<std::string> order_;
};

}  // namespace synthor::workbench
