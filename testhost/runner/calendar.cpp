#include "calendar.h"

namespace morvanix::runner {

// The conversions of Fliegel and Van Flandern, in whole numbers.
TCalendarDate CalendarDateOfDay(int32_t day) {
  int64_t l = static_cast<int64_t>(day) + 68569;
  const int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int64_t j = 80 * l / 2447;
  const int64_t dayOfMonth = l - 2447 * j / 80;
  l = j / 11;
  const int64_t month = j + 2 - 12 * l;
  const int64_t year = 100 * (n - 49) + i + l;
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(dayOfMonth)};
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
