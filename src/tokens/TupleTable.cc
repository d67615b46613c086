#include "tokens/TupleTable.h"

#include <algorithm>
#include <stdexcept>

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 64;  // a power of two
// A sentence of a few words makes a few hundred tuples, a long one millions: the chunks begin
// small and double up to 64 KB.
constexpr Arena::Shape kTupleChunks{4 * 1024, 64 * 1024, 4 * 1024, alignof(std::uint32_t)};
constexpr std::uint32_t kPageBits = 10;
constexpr std::uint32_t kPageSize = 1u << kPageBits;

// A multiply per number, and the high half folded into the low bits that the table's mask
// keeps: the numbers are small and dense, which a byte hash would take eight steps for.
std::uint32_t hashOf(const std::vector<std::uint32_t>& tuple) {
  std::uint64_t hash = tuple.size();
  for (std::uint32_t number : tuple) hash = (hash ^ number) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

TupleTable::TupleTable() : tuples_(kTupleChunks) {}

std::uint32_t TupleTable::intern(const std::vector<std::uint32_t>& tuple) {
  // Eight slots to a cache line: a probe three quarters of the way full still reads one or two.
  if (slots_.fullFor(count_, 3, 4)) slots_.grow(kFirstSlots, inUse, homeOf);
  const std::uint32_t hash = hashOf(tuple);
  Slot& slot = slots_.find(hash, inUse, [&](const Slot& kept) {
    return kept.hash == hash && holds(kept.number, tuple);
  });
  if (slot.number != 0) return slot.number;
  if (tuple.size() >= UINT32_MAX || count_ == UINT32_MAX) {
    throw std::length_error("structure table full");
  }
  const std::uint32_t number = count_ + 1;
  if (count_ % kPageSize == 0) {
    pages_.emplace_back(new const std::uint32_t*[kPageSize]);
    pageBytes_ += kPageSize * sizeof(const std::uint32_t*);
  }
  addressOf(number) = keep(tuple);
  slot = {hash, number};
  count_ = number;
  return number;
}

bool TupleTable::holds(std::uint32_t number, const std::vector<std::uint32_t>& tuple) const {
  const std::uint32_t* kept = addressOf(number);
  return kept[0] == tuple.size() && std::equal(tuple.begin(), tuple.end(), kept + 1);
}

const std::uint32_t* TupleTable::keep(const std::vector<std::uint32_t>& tuple) {
  auto* kept =
      static_cast<std::uint32_t*>(tuples_.allocate((tuple.size() + 1) * sizeof(std::uint32_t)));
  kept[0] = static_cast<std::uint32_t>(tuple.size());
  std::copy(tuple.begin(), tuple.end(), kept + 1);
  return kept;
}

const std::uint32_t*& TupleTable::addressOf(std::uint32_t number) {
  const std::uint32_t index = number - 1;
  return pages_[index >> kPageBits][index & (kPageSize - 1)];
}

const std::uint32_t* TupleTable::addressOf(std::uint32_t number) const {
  const std::uint32_t index = number - 1;
  return pages_[index >> kPageBits][index & (kPageSize - 1)];
}

void TupleTable::clear() {
  slots_.clear(0);
  count_ = 0;
  tuples_.reset();
  pages_.clear();
  pageBytes_ = 0;
}

}  // namespace synthor
