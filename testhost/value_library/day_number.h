#pragma once

// Julian day numbers and calendar dates (proleptic Gregorian), for presenting and converting the
// host's dates.

#include <cstdint>

namespace morvanix::testhost {

struct TCivilDate {
  int Year;
  int Month;  // 1 … 12
  int Day;    // 1 … 31
};

// The date of a Julian day number (1 or more).
TCivilDate CivilDateOfDay(int32_t dayNumber);

// Days between the Julian day number and OLE Automation's day 0, 30.12.1899.
inline constexpr int32_t kOleDateDay = 2415019;

}  // namespace morvanix::testhost
