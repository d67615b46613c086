// Unsigned integers of any size, for counts that pass 2^64: the trees of a sentence grow with the
// Catalan numbers of its attachments. Only what counting needs: sums, products and the decimal
// text, comparison and taking a smaller number away.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace synthor {

class Natural {
 public:
  Natural() = default;
  Natural(std::uint64_t value) {  // NOLINT: a count is a Natural
    for (; value != 0; value >>= kLimbBits) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  bool isZero() const { return limbs_.empty(); }
  bool operator==(const Natural& other) const { return limbs_ == other.limbs_; }
  bool operator!=(const Natural& other) const { return !(*this == other); }

  Natural& operator+=(const Natural& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t sum =
          carry + limbs_[i] + (i < other.limbs_.size() ? other.limbs_[i] : 0u);
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> kLimbBits;
      if (carry == 0 && i >= other.limbs_.size()) break;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }

  friend Natural operator*(const Natural& a, const Natural& b) {
    Natural product;
    if (a.isZero() || b.isZero()) return product;
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        const std::uint64_t cell =
            std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
        product.limbs_[i + j] = static_cast<std::uint32_t>(cell);
        carry = cell >> kLimbBits;
      }
      for (std::size_t k = i + b.limbs_.size(); carry != 0; ++k) {
        const std::uint64_t cell = std::uint64_t{product.limbs_[k]} + carry;
        product.limbs_[k] = static_cast<std::uint32_t>(cell);
        carry = cell >> kLimbBits;
      }
    }
    product.trim();
    return product;
  }

  bool operator<(const Natural& other) const {
    if (limbs_.size() != other.limbs_.size()) return limbs_.size() < other.limbs_.size();
    return std::lexicographical_compare(limbs_.rbegin(), limbs_.rend(), other.limbs_.rbegin(),
                                        other.limbs_.rend());
  }

  // Takes `other` away; it must not be larger.
  Natural& operator-=(const Natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t cell = std::int64_t(limbs_[i]) - borrow -
                          (i < other.limbs_.size() ? std::int64_t(other.limbs_[i]) : 0);
      borrow = cell < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(cell + (borrow << kLimbBits));
      if (borrow == 0 && i >= other.limbs_.size()) break;
    }
    trim();
    return *this;
  }

  // The number where it is below 2^64, else 2^64 - 1.
  std::uint64_t below64() const {
    if (limbs_.size() > 2) return UINT64_MAX;
    std::uint64_t value = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) value = (value << kLimbBits) | limbs_[i];
    return value;
  }

  // The number in decimal, without leading zeros ("0" for zero).
  std::string decimal() const {
    if (isZero()) return "0";
    std::vector<std::uint32_t> rest = limbs_;
    std::string digits;
    // Nine digits at a time: the remainder of a division by 10^9 fits a limb.
    constexpr std::uint32_t kChunk = 1000000000;
    while (!rest.empty()) {
      std::uint64_t remainder = 0;
      for (std::size_t i = rest.size(); i-- > 0;) {
        const std::uint64_t cell = remainder << kLimbBits | rest[i];
        rest[i] = static_cast<std::uint32_t>(cell / kChunk);
        remainder = cell % kChunk;
      }
      while (!rest.empty() && rest.back() == 0) rest.pop_back();
      for (int i = 0; i < 9 && (remainder != 0 || !rest.empty()); ++i) {
        digits.push_back(static_cast<char>('0' + remainder % 10));
        remainder /= 10;
      }
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
  }

  // The bytes the number holds from the heap.
  std::size_t bytesHeld() const { return limbs_.capacity() * sizeof(std::uint32_t); }

 private:
  static constexpr unsigned kLimbBits = 32;

  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first, no zero at the top
};

}  // namespace synthor
