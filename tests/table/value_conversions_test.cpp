#include "table/value_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fpu_guard.h"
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

// ---- RoundNumber and DateToDayNumber against their plain forms. ------------------------------
// The two conversions work in double and 32-bit arithmetic where that gives what the plain forms
// below give; these tests hold them to the plain forms, bit for bit, on millions of values.

// x * 10^13 in the extended type, rounded to the nearest integer (ties to even).
long double ScaledWhole(double x) {
  constexpr long double kScale = 1e13L;
  long double scaled = static_cast<long double>(x) * kScale;
  long double whole = std::floor(scaled);
  long double rest = scaled - whole;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  return whole;
}

// That divided back in the extended type and rounded to a double; -0.0 becomes 0.0. Not inlined,
// so that it hands its answer back as RoundNumber does (on i686 through the x87 stack, which
// makes a signalling NaN quiet).
[[gnu::noinline]] double RoundNumberInExtended(double x) {
  if (!std::isfinite(x)) return x;
  double result = static_cast<double>(ScaledWhole(x) / 1e13L);
  return result == 0.0 ? 0.0 : result;
}

// The same whole number divided once, in double: the form that a double rounding of the plain
// form parts from now and then. Only to show that the values below meet those cases.
double RoundNumberWithOneDivision(double x) {
  const long double whole = ScaledWhole(x);
  if (!(std::fabs(whole) < 0x1p53L)) return RoundNumberInExtended(x);
  const double result = static_cast<double>(whole) / 1e13;
  return result == 0.0 ? 0.0 : result;
}

uint64_t BitsOf(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double Neighbour(double x, int steps) {
  const double toward = steps > 0 ? std::numeric_limits<double>::infinity()
                                  : -std::numeric_limits<double>::infinity();
  for (int i = 0; i < std::abs(steps); ++i) x = std::nextafter(x, toward);
  return x;
}

// The values: every kind of double at random, numbers of a few decimals at every scale, halves
// of the 13th decimal, quotients whole / 10^13 near a midpoint of two doubles, and the edges
// (the thresholds of the fast forms, 2^31, 2^53, 2^63 / 10^13, the smallest and largest doubles),
// each with neighbours and with both signs.
std::vector<double> RoundingCases() {
  std::mt19937_64 random(20261222);
  std::vector<double> values;
  auto add = [&](double x, int neighbours) {
    for (int k = -neighbours; k <= neighbours; ++k) {
      const double y = Neighbour(x, k);
      values.push_back(y);
      values.push_back(-y);
    }
  };
  std::uniform_real_distribution<double> unit(1.0, 2.0);
  for (int i = 0; i < 500000; ++i) {  // any bits at all
    double x;
    const uint64_t bits = random();
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(x);
  }
  for (int i = 0; i < 1000000; ++i)  // every binade from below 10^-15 to above 2^12
    add(std::ldexp(unit(random), static_cast<int>(random() % 64) - 51), 0);
  const long double powers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,
                                1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L};
  for (int i = 0; i < 150000; ++i) {  // a few decimals, at every scale
    const long double digits = static_cast<long double>(random() % 1000000000000000ull >>
                                                        (random() % 40));
    add(static_cast<double>(digits / powers[random() % 18]), 1);
  }
  for (int i = 0; i < 150000; ++i) {  // halves of the 13th decimal
    const uint64_t whole = random() >> (11 + random() % 52);
    add(static_cast<double>((static_cast<long double>(whole) + 0.5L) / 1e13L), 2);
  }
  for (int i = 0; i < 200000; ++i) {  // whole / 10^13, about one in a thousand near a midpoint
    const uint64_t whole = random() >> (11 + random() % 40);
    add(static_cast<double>(static_cast<long double>(whole) / 1e13L), 1);
  }
  const double edges[] = {0.0,         0x1p-45,  5e-14,   1e-13,     1.5e-13,  0.5,
                          1.0,         0x1p-13,  256.0,   511.9999,  512.0,    1024.0,
                          2147483647.0, 2147483648.0, 2147483647.5, 0x1p53, 0x1p63 / 1e13,
                          1e300,        std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max()};
  for (double edge : edges) add(edge, 40);
  for (int exponent = -46; exponent <= 10; ++exponent) add(std::ldexp(1.0, exponent), 40);
  const double inf = std::numeric_limits<double>::infinity();
  values.insert(values.end(), {inf, -inf, std::nan(""), -std::nan("")});
  return values;
}

// The values rounded under the control word every interface entry sets.
TEST(RoundNumber, GivesWhatTheExtendedFormGivesBitForBit) {
  const std::vector<double> values = RoundingCases();
  platform::TFpuGuard fpu;
  int partedFromOneDivision = 0;
  for (double x : values) {
    const double expected = RoundNumberInExtended(x);
    ASSERT_EQ(BitsOf(RoundNumber(x)), BitsOf(expected))
        << std::hexfloat << x << " gives " << RoundNumber(x) << ", not " << expected;
    partedFromOneDivision += BitsOf(RoundNumberWithOneDivision(x)) != BitsOf(expected);
  }
  // The values meet the double rounding that a form with one division would miss.
  EXPECT_GT(partedFromOneDivision, 100);
}

int32_t DateToDayNumberInDoubles(double dateTime) {
  if (!std::isfinite(dateTime)) throw EError("Дата вне допустимого диапазона"_1251);
  double days = std::trunc(dateTime);
  if (days == 0.0) return 0;
  double dayNumber = days + kDayNumberOffset;
  if (!(dayNumber >= -2147483648.0 && dayNumber <= 2147483647.0))
    throw EError("Дата вне допустимого диапазона"_1251);
  return static_cast<int32_t>(dayNumber);
}

std::string DayNumberOrMessage(int32_t (*convert)(double), double dateTime) {
  try {
    return std::to_string(convert(dateTime));
  } catch (const EError& error) {
    return error.Message();
  }
}

TEST(DateToDayNumber, GivesWhatTheFormInDoublesGives) {
  std::mt19937_64 random(20261223);
  std::vector<double> values;
  std::uniform_real_distribution<double> anyDate(-2.2e9, 2.2e9);
  std::uniform_real_distribution<double> nearZero(-3.0, 3.0);
  for (int i = 0; i < 200000; ++i) values.insert(values.end(), {anyDate(random), nearZero(random)});
  const double edges[] = {0.0, 1.0, 2145068628.0, 2145068629.0, 2147483647.0, 2147483648.0,
                          2147483649.0, 2149898667.0, 2149898668.0, 1e300,
                          std::numeric_limits<double>::infinity(), std::nan("")};
  for (double edge : edges) {
    for (int k = -3; k <= 3; ++k) values.insert(values.end(), {Neighbour(edge, k), -Neighbour(edge, k)});
  }
  for (double t : values)
    ASSERT_EQ(DayNumberOrMessage(DateToDayNumber, t), DayNumberOrMessage(DateToDayNumberInDoubles, t))
        << std::hexfloat << t;
}

}  // namespace
}  // namespace morvanix
