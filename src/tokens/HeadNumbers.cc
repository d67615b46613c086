/*
 * Turns a token's strings into a number in two stages. The strings' addresses are hashed and
 * probed first, and a hit returns the stored number without rendering. On a miss the text is
 * rendered and interned, so strings at other addresses that render alike still share one number.
 */
#include "tokens/HeadNumbers.h"

#include <stdexcept>

#include "tokens/TagText.h"

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 64;  // a power of two

std::uint32_t hashOf(const std::array<const std::string*, 6>& strings, std::uint32_t kind) {
  std::uint64_t hash = kind;
  for (const std::string* string : strings) {
    hash = (hash ^ reinterpret_cast<std::uintptr_t>(string)) * 0x9E3779B97F4A7C15ull;
  }
  // Folds the high half into the low one, since multiplication carries differences between
  // addresses only upwards.
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

std::uint32_t HeadNumbers::of(Kind kind, const TagStrings& strings) {
  // A constituent's head does not show its base form.
  const Addresses addresses{&strings.function,  &strings.form,
                            &strings.function2, &strings.form2,
                            &strings.wordForm,  kind == Kind::word ? &strings.baseForm : nullptr};
  if (slots_.fullFor(entries_.size())) {
    slots_.grow(kFirstSlots, inUse, homeOf);
    entries_.reserve(kFirstSlots / 2);  // as many as the first slots take
  }
  const std::uint32_t hash = hashOf(addresses, static_cast<std::uint32_t>(kind));
  Slot& slot = slots_.find(hash, inUse, [&](const Slot& kept) {
    const Entry& entry = entries_[kept.entry - 1];
    return kept.hash == hash && entry.kind == kind && entry.strings == addresses;
  });
  if (slot.entry != 0) return entries_[slot.entry - 1].number;
  if (entries_.size() >= UINT32_MAX) throw std::length_error("head table full");
  // Rendering touches neither the slots nor their count, so `slot` still refers to the empty place
  // found above; if it throws, that place stays empty.
  entries_.push_back({addresses, kind, numberText(kind, strings)});
  // The size after the push is the index plus one: the first entry, at index 0, is stored as 1.
  slot = {hash, static_cast<std::uint32_t>(entries_.size())};
  return entries_.back().number;
}

// The kinds' texts never meet: a word's begins with 'T', a head's with 'G'.
std::uint32_t HeadNumbers::numberText(Kind kind, const TagStrings& strings) {
  text_.assign(1, kind == Kind::word ? 'T' : 'G');
  if (kind == Kind::word) {
    appendWordText(strings, text_);
  } else {
    appendGroupHead(strings, text_);
  }
  return texts_.intern(text_);
}

void HeadNumbers::clear() {
  slots_.clear(0);
  // Swapping with an empty vector gives up the capacity too, which bytesHeld() counts.
  std::vector<Entry>().swap(entries_);
  texts_.clear();
}

}  // namespace synthor
