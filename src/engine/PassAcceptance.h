// The rules by which a pass at one position accepts a new constituent, and what it has accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/NumberSet.h"

namespace synthor {

class Rule;
class StructureIds;
struct SRNode;

// One per parse, started afresh by each pass: what a pass has accepted lives here and not on the
// stack of the loop, so a parse abandoned half-way leaves nothing that points into a dead frame.
class PassAcceptance {
 public:
  // A new pass. `prunes`: the fast engine without traces, which recognises the constituents the
  // pass would reject before it builds them.
  void startPass(bool prunes);
  // Forgets what the last pass accepted, for another sentence, with the room of its tables.
  void clear();
  // The budget the structure numbers' table asks before it grows.
  void chargeGrowthTo(Budget& budget) { structures_.chargeGrowthTo(budget); }
  // What the pass's tables hold: the renderings (their nodes and long texts, and the buckets)
  // or the structure numbers.
  std::size_t bytesHeld() const {
    return renderingBytes_ + renderings_.bucket_count() * sizeof(void*) + structures_.bytesHeld();
  }
  bool prunes() const { return prunes_; }

  // Before building (when prunes()): true when the pass would reject the constituent of `rule`
  // over `children` matched tokens with the structure number `structure` for certain.
  bool rejectsUnbuilt(const Rule& rule, std::size_t children, std::uint32_t structure) const;
  // A `=+` rule never builds a constituent over a single token.
  static bool tooFewChildren(const Rule& rule, std::size_t children);

  // After building: why the pass rejects `state` (built by `rule`), or null when it accepts it
  // and remembers it. The exact engine tells constituents apart by their rendering `text`, the
  // fast one (given `structures`) by structure number. The reasons are in the order the checks
  // are made, as the traces show them.
  const char* rejection(const Rule& rule, const SRNode& state, const std::string& text,
                        StructureIds* structures);

  // The reason given to a constituent that wraps a token with its own tags.
  static const char* const kRewraps;

 private:
  bool remember(const std::string& text);

  bool prunes_ = false;
  std::unordered_set<std::string> renderings_;  // exact engine
  std::size_t renderingBytes_ = 0;
  NumberSet structures_;  // fast engine
};

}  // namespace synthor
