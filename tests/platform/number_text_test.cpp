/*
 * Checks how doubles become text and how they become 32-bit integers. Formatting gives either the
 * shortest form of fifteen digits or every digit of the whole part. Conversion rounds or
 * truncates, and raises an error naming the number when the result does not fit.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// Plain notation serves from 0.0001 up to fifteen whole digits; 0.00001 and 1e15 already take an
// exponent, written without a plus sign or padding zeros. Fifteen digits also hide binary noise:
// 0.1 + 0.2 is 0.30000000000000004 and reads "0.3". Negative zero loses its sign.
TEST(FormatGeneralNumber, ShortestFormOfFifteenSignificantDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double Value;
    const char* Text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {100.0, "100"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},  // rounding to 15 digits carries into the exponent
      {1234567890123456.0, "1.23456789012346E15"},
      {-2.5e20, "-2.5E20"},
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {5e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {std::nan(""), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGeneralNumber(c.Value), c.Text) << c.Text;
}

TEST(FormatGeneralNumber, UsesTheProcessDecimalSeparator) {
  SetDecimalSeparator(',');
  std::string fraction = FormatGeneralNumber(-1.25);
  std::string exponent = FormatGeneralNumber(1.5e-7);
  // The separator belongs to the whole process, so it is put back as soon as both texts are made.
  SetDecimalSeparator('.');
  EXPECT_EQ(fraction, "-1,25");
  EXPECT_EQ(exponent, "1,5E-7");
}

// 0.49999999999999994 catches rounding done by adding 0.5 and cutting: that sum comes to 1.0 in
// doubles, yet the nearest integer is 0.
TEST(RoundToInt32, RoundsToNearestWithTiesToEven) {
  struct Case {
    double Value;
    int32_t Result;
  } cases[] = {
      {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},   {1.5, 2},
      {2.4, 2},   {2.6, 3},   {-0.0, 0},  {0.49999999999999994, 0},
      {2147483647.4, 2147483647},         {-2147483648.4, -2147483647 - 1},
      {-2147483648.5, -2147483647 - 1},  // the tie goes to the even bound
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt32(c.Value), c.Result) << c.Value;
}

TEST(RoundToInt32, RefusesWhatHasNoInt32) {
  const double inf = std::numeric_limits<double>::infinity();
  // The limit applies to the rounded value. 2147483647.5 is a tie whose even neighbour is
  // 2147483648, one too many, while 2147483647.4 still rounds down into range.
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{2147483647.5, "2147483647.5"}, {-2147483649.0, "-2147483649"},
               {1e300, "1E300"},               {std::nan(""), "NAN"},
               {inf, "INF"},                   {-inf, "-INF"},
               {3e9, "3000000000"}};
  for (const auto& c : cases)
    EXPECT_EQ(MessageOf([&] { RoundToInt32(c.Value); }),
              std::string("Число вне диапазона целых чисел: "_1251) + c.Text)
        << c.Value;
}

// Truncation accepts a little more than rounding: 2147483647.9 is cut to the largest int32, and
// only 2147483648.0 is too big.
TEST(TruncateToInt32, CutsTowardZeroWithinInt32) {
  EXPECT_EQ(TruncateToInt32(7.9), 7);
  EXPECT_EQ(TruncateToInt32(-7.9), -7);
  EXPECT_EQ(TruncateToInt32(2147483647.9), 2147483647);
  // The lowest int32 is spelt as a difference because 2147483648 alone does not fit an int.
  EXPECT_EQ(TruncateToInt32(-2147483648.9), -2147483647 - 1);
  EXPECT_EQ(MessageOf([] { TruncateToInt32(2147483648.0); }),
            "Число вне диапазона целых чисел: 2147483648"_1251);
  EXPECT_EQ(MessageOf([] { TruncateToInt32(std::nan("")); }),
            "Число вне диапазона целых чисел: NAN"_1251);
}

TEST(FormatWholePart, WritesEveryDigitOfTheWholePart) {
  const double inf = std::numeric_limits<double>::infinity();
  // A whole part of zero has no sign, so -0.5 gives "0". NaN and the infinities have no digits and
  // give an empty text.
  struct Case {
    double Value;
    std::string Text;
  } cases[] = {
      {2.9, "2"},
      {-7.9, "-7"},
      {-0.5, "0"},
      {0.0, "0"},
      {1e10, "10000000000"},
      {-4294967298.75, "-4294967298"},
      {9007199254740993.0, "9007199254740992"},  // the double nearest to it
      {std::nan(""), ""},
      {inf, ""},
      {-inf, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWholePart(c.Value), c.Text) << c.Value;
  const std::string largest = FormatWholePart(std::numeric_limits<double>::max());
  // The largest double is about 1.79769E308, which is 309 digits written out without an exponent.
  EXPECT_EQ(largest.size(), 309u);
  EXPECT_EQ(largest.substr(0, 6), "179769");
}

}  // namespace
}  // namespace morvanix::platform
