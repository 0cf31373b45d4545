#pragma once

// The three number and date conversions that every part of the table engine applies to values
// entering or leaving cells.

#include <cstdint>

#include "platform/date_text.h"

namespace morvanix {

// The day number of the date 30.12.1899 + 1 (date-time 1.0) minus one: day numbers are the host's
// Julian day numbers, date-times count days from 30.12.1899.
inline constexpr int32_t kDayNumberOffset = 2415019;

// The day numbers of 01.01.0100 and 31.12.9999. A date cell and a date value hold the empty date
// (0) or a day between them, so that every date read back is one an automation date can hold.
inline constexpr int32_t kFirstDayNumber = platform::kFirstDateSerial + kDayNumberOffset;
inline constexpr int32_t kLastDayNumber = platform::kLastDateSerial + kDayNumberOffset;

constexpr bool IsDayNumberInRange(int32_t dayNumber) {
  return dayNumber == 0 || (dayNumber >= kFirstDayNumber && dayNumber <= kLastDayNumber);
}

// dayNumber, when IsDayNumberInRange; else raises "Дата вне допустимого диапазона". Every day
// number written into a date cell or made a date value passes here.
int32_t CheckedDayNumber(int32_t dayNumber);

// x rounded to 13 decimals: x * 10^13 rounded to the nearest integer (ties to even), divided by
// 10^13, in extended precision. A zero result is always +0.0 (so that equal numbers have equal
// bytes); NaN and infinities pass unchanged. 0.1 + 0.2 and 0.3 give the same double. Worked in
// double arithmetic wherever that gives the same bits (nearly every number), else in the extended
// type, so that 32-bit code seldom needs the x87 unit.
double RoundNumber(double x);

// x, when it is a finite number; else raises "Неверное число: " followed by its text (NAN, INF or
// -INF). No table file holds another number, so every double written into a number cell, or into
// an object cell as a number, passes here.
double CheckedNumber(double x);

// The day number of a date-time: its whole days (truncated toward zero); 0 stays 0 (the empty
// date, so every date-time strictly between -1 and 1 gives 0), else + kDayNumberOffset. Raises
// "Дата вне допустимого диапазона" for a NaN, an infinity or a result outside int32.
int32_t DateToDayNumber(double dateTime);

// The date-time of a day number: 0.0 for 0, else dayNumber - kDayNumberOffset.
double DayNumberToDate(int32_t dayNumber);

}  // namespace morvanix
