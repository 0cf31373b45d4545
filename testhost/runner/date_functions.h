#pragma once

// The date built-ins of the script language on the host's day numbers (calendar.h). The empty
// date (0) has no parts: its year, month, day and week day are 0, and every date made from it is
// the empty date again.

#include <cstdint>

namespace morvanix::runner {

// ДатаГод, ДатаМесяц, ДатаЧисло, ДеньНедели (1 for Monday … 7 for Sunday).
int YearOf(int32_t day);
int MonthOf(int32_t day);
int DayOfMonthOf(int32_t day);
int WeekDayOf(int32_t day);

// НачМесяца, КонМесяца, НачГода, КонГода.
int32_t BeginOfMonth(int32_t day);
int32_t EndOfMonth(int32_t day);
int32_t BeginOfYear(int32_t day);
int32_t EndOfYear(int32_t day);

// ДобавитьМесяц: months later (earlier when negative; a fraction is cut off), on the same day of
// the month, or on the month's last day when it is shorter (31.01 and one month is 28.02 or
// 29.02). Throws ERunError "Дата вне допустимого диапазона" for a result outside the years
// 100 … 9999.
int32_t AddMonths(int32_t day, double months);

}  // namespace morvanix::runner
