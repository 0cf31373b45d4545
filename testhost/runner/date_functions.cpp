/*
 * Computes the parts of a date, and the dates derived from it, by turning the day number into a
 * calendar date, changing that and turning it back. Each function answers day 0 before it asks the
 * calendar, which has no date for it.
 */
#include "date_functions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calendar.h"
#include "platform/text_1251.h"
#include "script_value.h"

namespace morvanix::runner {

using namespace morvanix::literals;

int YearOf(int32_t day) { return day == 0 ? 0 : CalendarDateOfDay(day).Year; }
int MonthOf(int32_t day) { return day == 0 ? 0 : CalendarDateOfDay(day).Month; }
int DayOfMonthOf(int32_t day) { return day == 0 ? 0 : CalendarDateOfDay(day).Day; }
int WeekDayOf(int32_t day) { return day == 0 ? 0 : WeekDayOfDay(day); }

int32_t BeginOfMonth(int32_t day) {
  if (day == 0) return 0;
  const TCalendarDate date = CalendarDateOfDay(day);
  return DayOfCalendarDate(date.Year, date.Month, 1);
}

int32_t EndOfMonth(int32_t day) {
  if (day == 0) return 0;
  const TCalendarDate date = CalendarDateOfDay(day);
  return DayOfCalendarDate(date.Year, date.Month, DaysInMonth(date.Year, date.Month));
}

int32_t BeginOfYear(int32_t day) { return day == 0 ? 0 : DayOfCalendarDate(CalendarDateOfDay(day).Year, 1, 1); }
int32_t EndOfYear(int32_t day) { return day == 0 ? 0 : DayOfCalendarDate(CalendarDateOfDay(day).Year, 12, 31); }

int32_t AddMonths(int32_t day, double months) {
  if (day == 0) return 0;
  const TCalendarDate date = CalendarDateOfDay(day);
  const double whole = std::trunc(months);
  // Months counted from January of year 0: 31.01.2023 plus 1 gives 2023 * 12 + 0 + 1 = 24277,
  // which splits below into year 2023 and month 2, and the day is cut from 31 to 28.
  const double index = static_cast<double>(date.Year) * 12 + (date.Month - 1) + whole;
  // Checked while still a double, since converting one that does not fit an integer is undefined;
  // the negated form refuses NaN too.
  if (!(index >= 100.0 * 12 && index < 10000.0 * 12))
    throw ERunError{std::string("Дата вне допустимого диапазона"_1251)};
  const auto total = static_cast<int64_t>(index);
  const int year = static_cast<int>(total / 12);
  const int month = static_cast<int>(total % 12) + 1;
  return DayOfCalendarDate(year, month, std::min(date.Day, DaysInMonth(year, month)));
}

}  // namespace morvanix::runner
