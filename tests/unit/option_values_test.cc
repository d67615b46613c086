// The values of the budget and tree options, and how budgets are described to the user.
#include <gtest/gtest.h>

#include <limits>

#include "cli/Abandonment.h"
#include "cli/OptionValues.h"

namespace synthor::cli {
namespace {

// Checks the readers that turn option text into byte sizes, seconds and counts, and the functions
// that put byte amounts and abandoned parses into words. The readers share one shape: they return
// whether the text was accepted and take the value and an error string as outputs. Size texts go
// through a table and one parameterised test, while the other tests list their inputs inline. The
// description tests compare whole strings, so a change of wording has to be made here too.
struct SizeCase {
  const char* text;
  std::size_t bytes;  // 0: rejected
};

class Size : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Size, ReadsBytesAndBinarySuffixes) {
  std::size_t bytes = 0;
  std::string error;
  const bool read = readSize(GetParam().text, bytes, error);
  // Zero can mark a rejected text because a size of 0 is itself refused: "0" and "0G" must fail
  // just as "12X" does.
  EXPECT_EQ(read, GetParam().bytes != 0) << error;
  if (read) {
    EXPECT_EQ(bytes, GetParam().bytes);
  } else {
    EXPECT_FALSE(error.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, Size,
    ::testing::Values(SizeCase{"1", 1}, SizeCase{"4096", 4096}, SizeCase{"64K", 64u << 10},
                      SizeCase{"64k", 64u << 10}, SizeCase{"200M", 200u << 20},
                      SizeCase{"6G", std::size_t{6} << 30}, SizeCase{"0", 0}, SizeCase{"0G", 0},
                      SizeCase{"", 0}, SizeCase{"G", 0}, SizeCase{"12X", 0}, SizeCase{"1.5G", 0},
                      SizeCase{"12GB", 0}, SizeCase{"-1", 0}, SizeCase{" 1", 0},
                      SizeCase{"99999999999999999999", 0},  // beyond 64 bits
                      SizeCase{"99999999999999999G", 0}));  // fits, but not once scaled

TEST(Seconds, ReadsPositiveNumbersOnly) {
  double seconds = 0;
  std::string error;
  EXPECT_TRUE(readSeconds("2", seconds, error));
  EXPECT_EQ(seconds, 2);
  EXPECT_TRUE(readSeconds("0.25", seconds, error));
  EXPECT_EQ(seconds, 0.25);
  // strtod would take "inf", "nan" and the leading blank, and would stop quietly before the s of
  // "1s", so acceptance has to be stricter than that.
  for (const char* bad : {"", "0", "0.0", "-1", "1s", "inf", "nan", " 1", "1e999"}) {
    EXPECT_FALSE(readSeconds(bad, seconds, error)) << bad;
  }
}

TEST(Count, ReadsDigitsOnly) {
  std::size_t count = 7;
  std::string error;
  // A count, unlike a size, may be 0. Starting from 7 shows that the 0 was really written.
  EXPECT_TRUE(readCount("0", count, error));
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(readCount("12", count, error));
  EXPECT_EQ(count, 12u);
  for (const char* bad : {"", "-1", "1K", "1.0", "99999999999999999999"}) {
    EXPECT_FALSE(readCount(bad, count, error)) << bad;
  }
}

TEST(Bytes, DescribedInTheLargestUnitThatFits) {
  EXPECT_EQ(describeBytes(0), "0 bytes");
  EXPECT_EQ(describeBytes(1023), "1023 bytes");
  EXPECT_EQ(describeBytes(1024), "1 KiB");
  EXPECT_EQ(describeBytes(64u << 20), "64 MiB");
  EXPECT_EQ(describeBytes(std::size_t{6} << 30), "6 GiB");
  // 23 GiB / 4 is 5.75 GiB, shown rounded to one decimal; whole amounts show none.
  EXPECT_EQ(describeBytes((std::size_t{23} << 30) / 4), "5.8 GiB");
  EXPECT_EQ(describeBytes(std::size_t{3} << 40), "3 TiB");
}

TEST(Abandonment, SaysWhereWhatRanOutAndHowToRaiseIt) {
  const BudgetLimits limits{std::size_t{6} << 30, 2.5};
  using Reason = synthor::Abandonment::Reason;
  EXPECT_EQ(describeAbandonment({Reason::kMemoryBudget, 17, 40, limits}),
            "abandoned at word 17 of 40: the memory budget of 6 GiB ran out; raise it with "
            "--max-memory=SIZE");
  EXPECT_EQ(describeAbandonment({Reason::kTimeBudget, 3, 4, limits}),
            "abandoned at word 3 of 4: the time budget of 2.5 s ran out; raise it with "
            "--max-time=SECONDS");
  EXPECT_EQ(describeAbandonment({Reason::kOutOfMemory, 1, 1, limits}),
            "abandoned at word 1 of 1: the machine ran out of memory before the memory budget of "
            "6 GiB did; lower the budget with --max-memory=SIZE, or free memory");
  // Without a memory budget there is nothing to lower, so the advice is to set one.
  EXPECT_EQ(describeAbandonment({Reason::kOutOfMemory, 1, 1, BudgetLimits{}}),
            "abandoned at word 1 of 1: the machine ran out of memory; set a budget with "
            "--max-memory=SIZE");
}

}  // namespace
}  // namespace synthor::cli
