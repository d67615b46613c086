/*
 * Keeps each distinct string and each distinct tuple of six strings once, so that equality of
 * pooled ones is equality of address. A text goes first to an address check, then to a hashed slot
 * table, and is added to the current chunk only if both miss. Tuples are hashed by the addresses
 * of their interned strings, behind a small table of recent finds. Strings and tuples are
 * forgotten together, since the tuples refer to the strings.
 */
#include "tokens/StringPool.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/Hash.h"

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 64;  // a power of two

std::uint32_t hashOf(std::string_view text) { return static_cast<std::uint32_t>(fnv1a(text)); }

// The heap block a string holds besides itself: none while its text fits in place.
std::size_t heapBytes(const std::string& text) {
  static const std::size_t inPlace = std::string().capacity();
  return text.capacity() > inPlace ? text.capacity() + 1 : 0;
}

// Tuples come in chunks of 4 KB doubling up to 256 KB: a sentence has few distinct ones.
constexpr Arena::Shape kTupleChunks{4 * 1024, 256 * 1024, 4 * 1024, alignof(TagStrings)};

// Every token made looks its tuple up: six addresses mixed a word at a time, not byte by byte.
std::uint32_t hashOf(const TagStrings& pooled) {
  const std::string* const addresses[] = {&pooled.function, &pooled.form,     &pooled.function2,
                                          &pooled.form2,    &pooled.wordForm, &pooled.baseForm};
  std::uint64_t hash = 0;
  for (const std::string* address : addresses) {
    hash = (hash ^ reinterpret_cast<std::uintptr_t>(address)) * 0x9E3779B97F4A7C15ull;
    // Multiplying carries bits only upward; this brings the high ones down again, where the masks
    // that pick a slot look.
    hash ^= hash >> 29;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

StringPool::StringPool()
    : memory_({kChunkStrings * sizeof(Entry), kChunkStrings * sizeof(Entry),
               kChunkStrings * sizeof(Entry), alignof(Entry)}),
      tupleMemory_(kTupleChunks) {}

const TagStrings& StringPool::tuple(const TagStrings& strings) {
  const std::string* const addresses[] = {&strings.function, &strings.form,     &strings.function2,
                                          &strings.form2,    &strings.wordForm, &strings.baseForm};
  RecentTuple& recent = recentTuples_[hashOf(strings) & (kRecentTuples - 1)];
  // The round must match first: an entry from before clear() points to a tuple whose memory has
  // been given up.
  if (recent.round == round_ && std::equal(addresses, addresses + 6, recent.addresses)) {
    return *recent.tuple;
  }
  // Equal texts at different addresses meet here: interning gives them the same six addresses,
  // hence the same tuple.
  const TagStrings& found =
      tupleOfPooled({intern(strings.function), intern(strings.form), intern(strings.function2),
                     intern(strings.form2), intern(strings.wordForm), intern(strings.baseForm)});
  std::copy(addresses, addresses + 6, recent.addresses);
  recent.tuple = &found;
  recent.round = round_;
  return found;
}

const TagStrings& StringPool::tupleOfPooled(const TagStrings& pooled) {
  // Growing comes before the search, because it would move the slots and leave the found reference
  // dangling.
  if (tupleSlots_.fullFor(tupleCount_)) tupleSlots_.grow(kFirstSlots, tupleInUse, tupleHomeOf);
  const std::uint32_t hash = hashOf(pooled);
  TupleSlot& slot = tupleSlots_.find(hash, tupleInUse, [&](const TupleSlot& kept) {
    return kept.hash == hash && sameAddresses(*kept.tuple, pooled);
  });
  if (slot.tuple) return *slot.tuple;
  if (tupleCount_ == UINT32_MAX) throw std::length_error("string pool full");
  slot = {hash, new (tupleMemory_.allocate(sizeof(TagStrings))) TagStrings(pooled)};
  ++tupleCount_;
  return *slot.tuple;
}

StringPool::~StringPool() { destroyEntries(); }

const std::string& StringPool::intern(std::string_view text) {
  // The empty string sits outside the chunks, takes no slot and is not counted, so its address
  // survives clear().
  if (text.empty()) return empty_.text;
  if (const std::string* own = held(text)) return *own;
  if (slots_.fullFor(count_)) slots_.grow(kFirstSlots, inUse, homeOf);
  const std::uint32_t hash = hashOf(text);
  Slot& slot = slots_.find(hash, inUse, [&](const Slot& kept) {
    return kept.hash == hash && at(kept.index - 1) == text;
  });
  if (slot.index != 0) return at(slot.index - 1);
  const std::string& added = add(text);
  // add() has already raised count_, so it is now the new string's index plus one: the first
  // string has index 0 and its slot holds 1. If add() throws, the slot stays empty.
  slot = {hash, count_};
  return added;
}

// A string's text lies within the string itself when it is short: such a string of the pool is
// found by its address, in one of the few chunks.
const std::string* StringPool::held(std::string_view text) const {
  const auto address = reinterpret_cast<std::uintptr_t>(text.data());
  for (const Entry* chunk : chunks_) {
    const auto first = reinterpret_cast<std::uintptr_t>(chunk);
    if (address < first || address >= first + kChunkStrings * sizeof(Entry)) continue;
    const std::string& candidate = chunk[(address - first) / sizeof(Entry)].text;
    // A view of only part of a pooled string must not match: for "abc", a view of its first two
    // characters has the same data but size 2, and goes to the look-up.
    if (candidate.data() == text.data() && candidate.size() == text.size()) return &candidate;
    return nullptr;
  }
  return nullptr;
}

bool StringPool::holds(const std::string& text) const {
  if (&text == &empty_.text) return true;
  const auto address = reinterpret_cast<std::uintptr_t>(&text);
  for (const Entry* chunk : chunks_) {
    const auto first = reinterpret_cast<std::uintptr_t>(chunk);
    const std::size_t offset = address - first;
    if (address >= first && offset < kChunkStrings * sizeof(Entry)) {
      return offset % sizeof(Entry) == 0;
    }
  }
  return false;
}

const std::string& StringPool::at(std::uint32_t index) const {
  // With 128 strings to a chunk, index 300 is entry 44 of chunk 2.
  return chunks_[index / kChunkStrings][index % kChunkStrings].text;
}

const std::string& StringPool::add(std::string_view text) {
  if (count_ == UINT32_MAX) throw std::length_error("string pool full");
  if (count_ == chunks_.size() * kChunkStrings) {
    // Room for the pointer is made first, so that push_back cannot fail once the arena has handed
    // out the chunk.
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back(static_cast<Entry*>(memory_.allocate(kChunkStrings * sizeof(Entry))));
  }
  Entry* entry =
      new (chunks_[count_ / kChunkStrings] + count_ % kChunkStrings) Entry{std::string(text), {}};
  const std::string& added = entry->text;
  longBytes_ += heapBytes(added);
  ++count_;
  return added;
}

void StringPool::destroyEntries() {
  // Only the first count_ entries were constructed; the rest of the last chunk is raw memory.
  for (std::uint32_t index = 0; index < count_; ++index) {
    chunks_[index / kChunkStrings][index % kChunkStrings].~Entry();
  }
}

void StringPool::clear() {
  // The destructors must run while chunks_ still leads to the entries and their memory is still
  // held.
  destroyEntries();
  chunks_.clear();
  memory_.reset();
  if (count_ != 0 || slots_.size() > kFirstSlots) slots_.clear(kFirstSlots);
  count_ = 0;
  longBytes_ = 0;
  tupleMemory_.reset();
  if (tupleCount_ != 0 || tupleSlots_.size() > kFirstSlots) tupleSlots_.clear(kFirstSlots);
  tupleCount_ = 0;
  // A new round invalidates all recent tuples without touching them. When the counter wraps to 0,
  // old round numbers could match again, so the table is wiped and counting restarts at 1, which
  // no blank entry carries.
  if (++round_ == 0) {
    recentTuples_.fill(RecentTuple());
    round_ = 1;
  }
}

}  // namespace synthor
