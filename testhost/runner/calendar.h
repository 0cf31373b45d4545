#pragma once

// The calendar of the script language's dates: the host's day numbers (Julian day numbers, the
// proleptic Gregorian calendar) and the dates they stand for. Day 0 is the empty date, which has
// no calendar date; the runner's dates lie in the years 100 … 9999.

#include <cstdint>

namespace morvanix::runner {

struct TCalendarDate {
  int Year;
  int Month;  // 1 … 12
  int Day;    // 1 … 31
};

// The date of day (1 or more).
TCalendarDate CalendarDateOfDay(int32_t day);
// The day of a date that exists (day within its month); no check.
int32_t DayOfCalendarDate(int year, int month, int day);
// Days in month of year.
int DaysInMonth(int year, int month);
// 1 for Monday … 7 for Sunday, of day (1 or more).
int WeekDayOfDay(int32_t day);

}  // namespace morvanix::runner
