// The table that numbers structures' tuples: distinct tuples apart, equal ones together, numbers
// kept while the table grows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tokens/TupleTable.h"

namespace synthor::testing {
namespace {

using Tuple = std::vector<std::uint32_t>;

TEST(TupleTable, NumbersDistinctTuplesInOrderOfFirstSight) {
  // Prefixes of one another, the same numbers in another order, zeros that pad.
  const std::vector<Tuple> tuples = {{}, {0}, {0, 0}, {1, 2}, {2, 1}, {1, 2, 0}, {1}, {0, 1, 2}};
  TupleTable table;
  for (std::size_t i = 0; i < tuples.size(); ++i) EXPECT_EQ(table.intern(tuples[i]), i + 1);
  for (std::size_t i = 0; i < tuples.size(); ++i) EXPECT_EQ(table.intern(tuples[i]), i + 1);
  EXPECT_EQ(table.size(), tuples.size());
}

// Enough tuples for the slots to double many times and fill several pages of addresses and
// chunks of tuples, one of them longer than a chunk.
TEST(TupleTable, KeepsNumbersAsItGrows) {
  std::vector<Tuple> tuples;
  for (std::uint32_t i = 0; i < 60000; ++i) tuples.push_back(Tuple(1 + i % 7, i));
  tuples.push_back(Tuple(40000, 7));
  TupleTable table;
  for (std::size_t i = 0; i < tuples.size(); ++i) ASSERT_EQ(table.intern(tuples[i]), i + 1);
  const std::size_t bytes = table.bytesHeld();
  for (std::size_t i = 0; i < tuples.size(); ++i) ASSERT_EQ(table.intern(tuples[i]), i + 1);
  EXPECT_EQ(table.bytesHeld(), bytes);
  EXPECT_GE(bytes, 40001 * sizeof(std::uint32_t));
}

}  // namespace
}  // namespace synthor::testing
