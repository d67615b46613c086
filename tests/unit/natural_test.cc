// Counts past 2^64: sums and products carry across limbs, and the decimal text is exact.
#include "base/Natural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace synthor {
namespace {

// Multiplies `exponent` times starting from 1, so an exponent of 0 gives 1. Expected values built
// with it rest on `operator*` as well.
Natural power(std::uint64_t base, int exponent) {
  Natural result = 1;
  for (int i = 0; i < exponent; ++i) result = result * base;
  return result;
}

// 10^27 is a 1 followed by three chunks of nine zeros, so the lower chunks must be written with
// their leading zeros.
TEST(Natural, DecimalTextAcrossLimbsAndChunksOfNineDigits) {
  const struct {
    Natural value;
    const char* text;
  } cases[] = {
      {Natural(), "0"},
      {Natural(7), "7"},
      {Natural(1000000000), "1000000000"},  // a whole chunk of nine zeros
      {Natural(4294967296ull), "4294967296"},
      {power(2, 64), "18446744073709551616"},
      {power(10, 27), "1000000000000000000000000000"},
      {power(2, 128), "340282366920938463463374607431768211456"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.decimal(), c.text);
}

TEST(Natural, SumsCarryIntoNewLimbs) {
  // 2^64 - 1 fills two 32-bit limbs; adding 1 turns both to zero and carries into a third.
  Natural sum = Natural(0xFFFFFFFFFFFFFFFFull);
  sum += Natural(1);
  EXPECT_EQ(sum, power(2, 64));
  Natural small = 5;
  small += power(2, 64);  // the shorter one grows
  EXPECT_EQ(small.decimal(), "18446744073709551621");
  Natural zero;
  zero += Natural();
  EXPECT_TRUE(zero.isZero());
}

TEST(Natural, ProductsAndTheCatalanNumbers) {
  EXPECT_TRUE((Natural(0) * power(2, 70)).isZero());
  EXPECT_EQ((power(2, 40) * power(2, 40)).decimal(), "1208925819614629174706176");
  // C(n+1) = sum of C(i) C(n-i): the counts the attachment sentences must give.
  std::vector<Natural> catalan{1};
  for (int n = 0; n < 41; ++n) {
    Natural next;
    // Reads only entries up to n, which are already there: for n = 2 it adds 1*2 + 1*1 + 2*1 = 5.
    // The push then lands at index n + 1, so the last round, n = 40, fills index 41.
    for (int i = 0; i <= n; ++i) next += catalan[i] * catalan[n - i];
    catalan.push_back(next);
  }
  EXPECT_EQ(catalan[13].decimal(), "742900");
  EXPECT_EQ(catalan[41].decimal(), "10113918591637898134020");
}

TEST(Natural, ComparisonAndTakingAwayBorrowAcrossLimbs) {
  EXPECT_TRUE(Natural(3) < Natural(4));
  EXPECT_FALSE(Natural(4) < Natural(4));
  EXPECT_TRUE(Natural(0xFFFFFFFFFFFFFFFFull) < power(2, 64));  // fewer limbs
  Natural justAbove = power(2, 64);
  justAbove += Natural(1);
  EXPECT_TRUE(power(2, 64) < justAbove);
  EXPECT_FALSE(justAbove < power(2, 64));
  // 2^64 + 2^32 - 1 has a greater lowest limb than 2^65, so a comparison starting from the low end
  // would get this wrong.
  Natural lowLimbsFull = power(2, 64);
  lowLimbsFull += Natural(0xFFFFFFFFull);
  EXPECT_TRUE(lowLimbsFull < power(2, 65));  // the top limb decides
  const struct {
    Natural from, taken;
    const char* left;
  } cases[] = {
      {Natural(10), Natural(3), "7"},
      {Natural(5), Natural(5), "0"},
      {power(2, 64), Natural(1), "18446744073709551615"},  // borrows through two limbs
      {power(2, 96), power(2, 32), "79228162514264337589248983040"},
  };
  for (const auto& c : cases) {
    // `-=` changes its left side, and the cases are const, hence the copy.
    Natural left = c.from;
    left -= c.taken;
    EXPECT_EQ(left.decimal(), c.left);
  }
  // The 41st Catalan number is past 64 bits, so it is put together as 1011391859163789813 * 10000
  // + 4020.
  Natural catalan41 = Natural(1011391859163789813ull) * Natural(10000);
  catalan41 += Natural(4020);
  catalan41 -= Natural(3);
  EXPECT_EQ(catalan41.decimal(), "10113918591637898134017");
}

TEST(Natural, Below64SaturatesPastTwoLimbs) {
  EXPECT_EQ(Natural().below64(), 0u);
  EXPECT_EQ(Natural(0x123456789ull).below64(), 0x123456789ull);
  EXPECT_EQ(Natural(0xFFFFFFFFFFFFFFFFull).below64(), 0xFFFFFFFFFFFFFFFFull);
  // Both low limbs of 2^64 are zero, so plain truncation would give 0. The largest value therefore
  // stands for itself and for everything above it.
  EXPECT_EQ(power(2, 64).below64(), 0xFFFFFFFFFFFFFFFFull);
}

}  // namespace
}  // namespace synthor
