#pragma once

// The three number and date conversions that every part of the table engine applies to values
// entering or leaving cells.

#include <cfloat>
#include <cstdint>
#include <cstring>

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
[[noreturn]] void RaiseDateOutOfRange();
inline int32_t CheckedDayNumber(int32_t dayNumber) {
  if (!IsDayNumberInRange(dayNumber)) RaiseDateOutOfRange();
  return dayNumber;
}

// RoundNumber of x that is not a multiple of 2^-13 below 512 (nor zero).
double RoundFineNumber(double x);

// x rounded to 13 decimals: x * 10^13 rounded to the nearest integer (ties to even), divided by
// 10^13, in extended precision. A zero result is always +0.0 (so that equal numbers have equal
// bytes); NaN and infinities pass unchanged. 0.1 + 0.2 and 0.3 give the same double. Worked in
// double arithmetic wherever that gives the same bits (nearly every number), else in the extended
// type, so that 32-bit code seldom needs the x87 unit.
//
// Inline for the case that most numbers of a table meet, since 32-bit code passes a double to a
// call and back through memory: a multiple of 2^-13 below 512 (whole numbers, money, halves),
// which 10^13 * x makes whole, and every number from 512 up, which the rounding leaves as it is.
static_assert(FLT_EVAL_METHOD == 0, "RoundNumber's test needs double arithmetic done in double");
inline double RoundNumber(double x) {
  const double a = __builtin_fabs(x);
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  // One test for both, so that numbers of the two kinds mixed mispredict no branch: the fraction
  // of a * 2^13 (exact; y + 1.5 * 2^52 - 1.5 * 2^52 is y's nearest integer), counted only below
  // 512 (a flag from the top half of a's bits, made a factor). NaN and infinities miss it.
  const uint32_t top = static_cast<uint32_t>(bits >> 32);  // below 2^31: a has no sign
  const double small = static_cast<double>(static_cast<int32_t>((top - 0x40800000u) >> 31));
  const double eighths = a * 8192.0;
  constexpr double kLift = 6755399441055744.0;
  if ((((eighths + kLift) - kLift) - eighths) * small == 0.0) return x == 0.0 ? 0.0 : x;
  return RoundFineNumber(x);
}

// x, when it is a finite number; else raises "Неверное число: " followed by its text (NAN, INF or
// -INF). No table file holds another number, so every double written into a number cell, or into
// an object cell as a number, passes here.
[[noreturn]] void RaiseNotFinite(double x);
inline double CheckedNumber(double x) {
  if (!__builtin_isfinite(x)) RaiseNotFinite(x);
  return x;
}

// The day number of a date-time: its whole days (truncated toward zero); 0 stays 0 (the empty
// date, so every date-time strictly between -1 and 1 gives 0), else + kDayNumberOffset. Raises
// "Дата вне допустимого диапазона" for a NaN, an infinity or a result outside int32.
int32_t DateToDayNumberBeyondInt32(double dateTime);
inline int32_t DateToDayNumber(double dateTime) {
  // Whole days that fit in 32 bits, as the conversion to int32 truncates them; the rest (NaN and
  // infinities too) apart.
  if (dateTime > -2147483649.0 && dateTime < 2147483648.0) {
    const int32_t days = static_cast<int32_t>(dateTime);
    if (days == 0) return 0;
    if (days > INT32_MAX - kDayNumberOffset) RaiseDateOutOfRange();
    return days + kDayNumberOffset;
  }
  return DateToDayNumberBeyondInt32(dateTime);
}

// The date-time of a day number: 0.0 for 0, else dayNumber - kDayNumberOffset.
double DayNumberToDate(int32_t dayNumber);

}  // namespace morvanix
