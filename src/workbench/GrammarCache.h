// The grammars compiled last, by text, so that a page that parses sentence after sentence with
// the same grammar compiles it once.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "workbench/GrammarSession.h"

namespace synthor::workbench {

class GrammarCache {
 public:
  explicit GrammarCache(std::size_t capacity) : capacity_(capacity) {}

  // The grammar compiled from `text`, or null when it is not kept.
  std::shared_ptr<const CompiledGrammar> find(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first != text) continue;
      entries_.splice(entries_.begin(), entries_, it);
      return entries_.front().second;
    }
    return nullptr;
  }

  // Two requests may compile the same text at once: that costs time but gives equal grammars.
  void keep(std::string text, std::shared_ptr<const CompiledGrammar> compiled) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.emplace_front(std::move(text), std::move(compiled));
    if (entries_.size() > capacity_) entries_.pop_back();
  }

 private:
  std::size_t capacity_;
  std::mutex mutex_;
  std::list<std::pair<std::string, std::shared_ptr<const CompiledGrammar>>> entries_;
};

}  // namespace synthor::workbench
