#include "calendar.h"

#include "value_library/day_number.h"

namespace morvanix::runner {

// The substitute value library presents the host's dates with the same calendar.
TCalendarDate CalendarDateOfDay(int32_t day) {
  const testhost::TCivilDate date = testhost::CivilDateOfDay(day);
  return {date.Year, date.Month, date.Day};
}

int32_t DayOfCalendarDate(int year, int month, int day) {
  const int64_t a = (month - 14) / 12;
  const int64_t y = year;
  return static_cast<int32_t>(1461 * (y + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 -
                              3 * ((y + 4900 + a) / 100) / 4 + day - 32075);
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Day 0 of the Julian count was a Monday.
int WeekDayOfDay(int32_t day) { return static_cast<int>(day % 7) + 1; }

}  // namespace morvanix::runner
