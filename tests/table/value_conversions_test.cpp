/*
 * Checks number rounding and date conversion at their limits. RoundNumber has to bring nearly
 * equal doubles to one value, and the two date functions have to agree on the step between host
 * dates and int32_t day numbers. No state is shared between the tests.
 */
#include "table/value_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

TEST(RoundNumber, KeepsThirteenDecimals) {
  EXPECT_EQ(RoundNumber(0.1 + 0.2), RoundNumber(0.3));
  EXPECT_EQ(RoundNumber(0.1 + 0.2), 0.3);
  EXPECT_EQ(RoundNumber(1.23456789012345678), 1.2345678901235);
  EXPECT_EQ(RoundNumber(-1.23456789012345678), -1.2345678901235);
  // Counted in units of 1e-13 this is 4.99999999999996, which rounds to 5.
  EXPECT_EQ(RoundNumber(4.99999999999996e-13), 5e-13);
  EXPECT_EQ(RoundNumber(12345.6789), 12345.6789);
  EXPECT_EQ(RoundNumber(1e300), 1e300);
  EXPECT_EQ(RoundNumber(-123456789012.5), -123456789012.5);
}

TEST(RoundNumber, IsIdempotent) {
  for (double x : {0.1, 1.0 / 3.0, -2.0 / 3.0, 1e-12, 987654.3210987654, 6.02e23, -1e-13})
    EXPECT_EQ(RoundNumber(RoundNumber(x)), RoundNumber(x)) << x;
}

TEST(RoundNumber, GivesZeroWithoutASign) {
  // -0.0 has other bytes than 0.0, so interned and indexed numbers would part ways.
  for (double x : {-0.0, -1e-14, -4e-14, 4e-14, -1e-300}) {
    double rounded = RoundNumber(x);
    EXPECT_EQ(rounded, 0.0) << x;
    // -0.0 == 0.0 holds, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(rounded)) << x;
  }
}

TEST(RoundNumber, PassesNaNAndInfinitiesUnchanged) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(RoundNumber(std::nan(""))));
  EXPECT_EQ(RoundNumber(inf), inf);
  EXPECT_EQ(RoundNumber(-inf), -inf);
}

TEST(DateToDayNumber, CountsWholeDaysFromTheHostsEpoch) {
  // The offset is 2415019: 36526 + 2415019 = 2451545. Fractions are cut toward zero, so -1.5
  // counts as -1 and gives 2415018. What cuts to 0 gives 0, not 2415019.
  struct Case {
    double DateTime;
    int32_t DayNumber;
  } cases[] = {
      {0.0, 0},          {0.99, 0},          {-0.99, 0},          {1.0, 2415020},
      {36526.0, 2451545}, {36526.99, 2451545}, {-1.5, 2415018},
      {2145068628.0, 2147483647},  {-2149898667.0, -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DateToDayNumber(c.DateTime), c.DayNumber) << c.DateTime;
}

TEST(DateToDayNumber, RefusesWhatHasNoDayNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  // One day past either end: 2145068629 + 2415019 = 2147483648, which int32_t cannot hold.
  for (double t : {2145068629.0, -2149898668.0, 1e300, inf, -inf, std::nan("")})
    EXPECT_EQ(MessageOf([&] { DateToDayNumber(t); }), "Дата вне допустимого диапазона"_1251) << t;
}

TEST(DayNumberToDate, IsTheInverseForEveryOtherDay) {
  EXPECT_EQ(DayNumberToDate(0), 0.0);
  EXPECT_EQ(DayNumberToDate(2451545), 36526.0);
  EXPECT_EQ(DayNumberToDate(-2147483647 - 1), -2149898667.0);
  EXPECT_EQ(DayNumberToDate(2147483647), 2145068628.0);
  // 2415019 is absent between its neighbours, since DateToDayNumber answers 0 for the epoch day.
  for (int32_t n : {1, -1, 2415018, 2415020, 2451545, 2147483647, -2147483647 - 1})
    EXPECT_EQ(DateToDayNumber(DayNumberToDate(n)), n) << n;
}

}  // namespace
}  // namespace morvanix
