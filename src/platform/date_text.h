#pragma once

// Dates as text. A date-time is an OLE Automation date: days since 30.12.1899 with the time of day
// as the fraction's magnitude (-1.5 is 29.12.1899 12:00). Our own code for both builds.

#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::platform {

// The first and last days of the dates an OLE Automation date can hold, 01.01.0100 and
// 31.12.9999, as date-times.
inline constexpr int32_t kFirstDateSerial = -657434;
inline constexpr int32_t kLastDateSerial = 2958465;

// "dd.mm.yyyy" of the date part of dateTime. Raises "Неверная дата" for a NaN, an infinity or a
// date outside 01.01.0100 .. 31.12.9999.
std::string FormatDate(double dateTime);

// FormatDate, then " hh:mm:ss" when the time of day is not midnight (to the nearest second).
std::string FormatDateTime(double dateTime);

// Reads "dd.mm.yyyy" or "dd.mm.yy" (day and month of one or two digits; a two-digit year is read
// as 1930..2029), then optionally blanks and a time "hh:mm" or "hh:mm:ss"; blanks around the whole
// are ignored. A blank text is the empty date 0.0. Anything else, and a day, month, year or time
// out of range (years 100..9999), raises "Неверный формат даты: <text>".
double ParseDateTime(std::string_view text);

}  // namespace morvanix::platform
