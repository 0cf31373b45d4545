/*
 * Checks the turning of date numbers into text and back. The whole part of the number counts days
 * from 30.12.1899, and the fraction is the time of day, which runs forward from midnight for
 * negative numbers too. Both directions are held against fixed pairs and then against each other
 * across the calendar, from the year 100 to 9999; what falls outside it or has another form ends
 * in an error message.
 */
#include "platform/date_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// The names give day, month and year. The two lie 1525 days apart: 1461 for the years 2000 to
// 2003, then 31 + 29 + 4 in 2004.
constexpr double k01_01_2000 = 36526.0;
constexpr double k05_03_2004 = 38051.0;

TEST(FormatDate, WritesTheDatePartAsDayMonthYear) {
  // -1.5 is noon of day -1, so the fraction is cut off; rounding down to -2 would give 28.12.1899.
  // 60 and 61 are neighbours because 1900 had no 29 February, while 2000 had one.
  struct Case {
    double DateTime;
    const char* Text;
  } cases[] = {
      {0.0, "30.12.1899"},        {0.75, "30.12.1899"},        {1.0, "31.12.1899"},
      {-1.5, "29.12.1899"},       {k01_01_2000, "01.01.2000"}, {k05_03_2004 + 0.99, "05.03.2004"},
      {60.0, "28.02.1900"},       {61.0, "01.03.1900"},        {-657434.0, "01.01.0100"},
      {2958465.0, "31.12.9999"},  {36585.0, "29.02.2000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(c.DateTime), c.Text) << c.DateTime;
}

TEST(FormatDate, RefusesDatesOutsideTheCalendar) {
  // The first two lie one day beyond each end. NaN is neither below nor above a limit, so a plain
  // test for "too small or too large" would let it through.
  for (double dateTime : {-657435.0, 2958466.0, 1e300, std::nan(""), HUGE_VAL})
    EXPECT_EQ(MessageOf([&] { FormatDate(dateTime); }), "Неверная дата"_1251) << dateTime;
}

TEST(FormatDateTime, AddsTheTimeOfDayWhenThereIsOne) {
  EXPECT_EQ(FormatDateTime(k01_01_2000), "01.01.2000");
  EXPECT_EQ(FormatDateTime(k01_01_2000 + 0.5), "01.01.2000 12:00:00");
  EXPECT_EQ(FormatDateTime(k01_01_2000 + (6 * 3600 + 30 * 60 + 15) / 86400.0),
            "01.01.2000 06:30:15");
  EXPECT_EQ(FormatDateTime(-1.25), "29.12.1899 06:00:00");
  // This is about 9 microseconds before midnight: the seconds are cut, not rounded, or the text
  // would show 24:00:00 or the next day.
  EXPECT_EQ(FormatDateTime(k01_01_2000 + 0.9999999999), "01.01.2000 23:59:59");
}

TEST(ParseDateTime, ReadsDatesWithOptionalTimes) {
  // Blank text reads as 0, the same number as 30.12.1899, so the result does not tell the two
  // apart.
  struct Case {
    const char* Text;
    double DateTime;
  } cases[] = {
      {"01.01.2000", k01_01_2000},
      {" 5.3.2004 ", k05_03_2004},
      {"05.03.04", k05_03_2004},
      {"30.12.1899", 0.0},
      {"29.02.2000", 36585.0},
      {"01.01.2000 12:00", k01_01_2000 + 0.5},
      {"01.01.2000   06:30:15", k01_01_2000 + (6 * 3600 + 30 * 60 + 15) / 86400.0},
      {"29.12.1899 12:00", -1.5},
      {"01.01.0100", -657434.0},
      {"31.12.9999 23:59:59", 2958465.0 + 86399 / 86400.0},
      {"", 0.0},
      {" \t ", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDateTime(c.Text), c.DateTime) << c.Text;
}

TEST(ParseDateTime, ReadsTwoDigitYearsAs1930To2029) {
  EXPECT_EQ(ParseDateTime("01.01.30"), ParseDateTime("01.01.1930"));
  EXPECT_EQ(ParseDateTime("31.12.99"), ParseDateTime("31.12.1999"));
  EXPECT_EQ(ParseDateTime("01.01.00"), ParseDateTime("01.01.2000"));
  EXPECT_EQ(ParseDateTime("31.12.29"), ParseDateTime("31.12.2029"));
}

TEST(ParseDateTime, RefusesEverythingElse) {
  for (const char* text :
       {"32.01.2000", "29.02.2001", "00.01.2000", "01.00.2000", "01.13.2000", "1.1.2000x",
        "01/01/2000", "01.01.200", "01.01.20000", "01.01.0099", "01.01", "abc", "-1.01.2000",
        "01.01.2000 24:00", "01.01.2000 12:60", "01.01.2000 12:5", "01.01.2000 12",
        "01.01.2000 12:00:", "01.01.2000 12:00:60", "01.01.200012:00", "01.01.2000 12:00 x"})
    EXPECT_EQ(MessageOf([&] { ParseDateTime(text); }),
              std::string("Неверный формат даты: "_1251) + text)
        << text;
}

TEST(ParseDateTime, ReadsBackEveryDateItWrites) {
  // A step of 97 days tries some 37,000 of the 3.6 million dates.
  for (double serial = -657434.0; serial <= 2958465.0; serial += 97.0)
    ASSERT_EQ(ParseDateTime(FormatDate(serial)), serial) << FormatDate(serial);
  // These times fall on whole seconds, as the text keeps nothing finer: 1/24 is 01:00:00.
  for (double dateTime : {-1000.75, -2.5, 0.5, 12345.25, 45000.0 + 1.0 / 24})
    EXPECT_EQ(ParseDateTime(FormatDateTime(dateTime)), dateTime) << dateTime;
}

}  // namespace
}  // namespace morvanix::platform
