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
  // Each grammar is checked against `sample`, sentences of word lines (none when empty).
  GrammarCache(std::size_t capacity, std::string sample)
      : capacity_(capacity), sample_(std::move(sample)) {}

  std::shared_ptr<const CompiledGrammar> compile(std::string_view text) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != text) continue;
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().second;
      }
    }
    // Compiled outside the lock: another request may compile the same text meanwhile, which
    // costs time but gives an equal grammar.
    std::shared_ptr<const CompiledGrammar> compiled = compileGrammar(text, sample_);
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.emplace_front(std::string(text), compiled);
    if (entries_.size() > capacity_) entries_.pop_back();
    return compiled;
  }

 private:
  std::size_t capacity_;
  const std::string sample_;
  std::mutex mutex_;
  std::list<std::pair<std::string, std::shared_ptr<const CompiledGrammar>>> entries_;
};

}  // namespace synthor::workbench
