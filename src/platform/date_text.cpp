/*
 * Converts between date-time numbers and text by way of a day count from 01.01.1970, which the two
 * civil-date functions turn into year, month and day and back. Formatting checks the range first,
 * then splits off the date and the time of day. Parsing walks the trimmed text once with a reader,
 * checks the fields together at the end and only then computes the number.
 */
#include "platform/date_text.h"

#include <cmath>
#include <cstdint>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_scan.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

// Days from 30.12.1899 to 01.01.1970.
constexpr int64_t kUnixEpochSerial = 25569;

struct TCivilDate {
  int64_t Year;
  int Month;
  int Day;
};

// Days since 01.01.1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so the leap day falls at its end and January and February
  // belong to the year before. For 01.01.1970 y becomes 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: splits the days into 400-year eras of 146097 days, then into a
// March-based year and month. Negative z is shifted before dividing, because integer division
// rounds toward zero and the era has to round down.
TCivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Truncates toward zero, not down, since the fraction is a magnitude: -1.5 belongs to day -1,
// where rounding down would give -2. The range is checked before the cast, so the conversion to an
// integer cannot overflow.
int64_t DateSerial(double dateTime) {
  if (!std::isfinite(dateTime)) throw EError("Неверная дата"_1251);
  double whole = std::trunc(dateTime);
  if (whole < kFirstDateSerial || whole > kLastDateSerial) throw EError("Неверная дата"_1251);
  return static_cast<int64_t>(whole);
}

void AppendPadded(std::string& out, int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

// A reader of one text: digits, fixed characters and blanks, with position.
class TDateReader {
 public:
  explicit TDateReader(std::string_view text) : Text(text) {}
  bool AtEnd() const { return Pos == Text.size(); }
  // 1 to maxDigits digits; the count read goes to count.
  bool Number(size_t maxDigits, int& value, size_t& count) {
    // A failed read leaves value at 0. The digit limit also keeps value small: with the callers'
    // limits of 2 and 4 it never exceeds 9999.
    value = 0;
    count = 0;
    while (Pos < Text.size() && count < maxDigits && IsDigit(Text[Pos])) {
      value = value * 10 + (Text[Pos++] - '0');
      ++count;
    }
    return count > 0;
  }
  bool Char(char c) {
    if (Pos < Text.size() && Text[Pos] == c) {
      ++Pos;
      return true;
    }
    return false;
  }
  bool Blanks() {
    size_t start = Pos;
    while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
    return Pos > start;
  }

 private:
  std::string_view Text;
  size_t Pos = 0;
};

}  // namespace

std::string FormatDate(double dateTime) {
  TCivilDate date = CivilFromDays(DateSerial(dateTime) - kUnixEpochSerial);
  std::string out;
  AppendPadded(out, date.Day, 2);
  out += '.';
  AppendPadded(out, date.Month, 2);
  out += '.';
  AppendPadded(out, date.Year, 4);
  return out;
}

std::string FormatDateTime(double dateTime) {
  std::string out = FormatDate(dateTime);
  double fraction = std::fabs(dateTime - std::trunc(dateTime));
  int64_t seconds = static_cast<int64_t>(std::llround(fraction * 86400.0));
  // Rounding can reach 86400, which would print as 24:00:00; the date part is already written and
  // does not move on.
  if (seconds >= 86400) seconds = 86399;  // a hair below midnight stays on its own day
  if (seconds == 0) return out;
  out += ' ';
  AppendPadded(out, seconds / 3600, 2);
  out += ':';
  AppendPadded(out, seconds / 60 % 60, 2);
  out += ':';
  AppendPadded(out, seconds % 60, 2);
  return out;
}

double ParseDateTime(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  // Blank text therefore gives the same number as 30.12.1899 at midnight.
  if (trimmed.empty()) return 0.0;

  auto fail = [&]() -> double {
    throw EError(std::string("Неверный формат даты: "_1251) + std::string(text));
  };
  TDateReader reader(trimmed);
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  size_t count = 0;
  if (!reader.Number(2, day, count) || !reader.Char('.')) return fail();
  if (!reader.Number(2, month, count) || !reader.Char('.')) return fail();
  if (!reader.Number(4, year, count) || (count != 2 && count != 4)) return fail();
  // Decided by the digits read, not by the value: "29" becomes 2029 and "30" becomes 1930, while
  // "0029" stays 29 and is refused below.
  if (count == 2) year += year < 30 ? 2000 : 1900;
  if (!reader.AtEnd()) {
    if (!reader.Blanks()) return fail();
    if (!reader.Number(2, hour, count) || !reader.Char(':')) return fail();
    if (!reader.Number(2, minute, count) || count != 2) return fail();
    if (reader.Char(':') && (!reader.Number(2, second, count) || count != 2)) return fail();
    if (!reader.AtEnd()) return fail();
  }
  // The month has to be tested before DaysInMonth, which uses it as an array index; the
  // short-circuit keeps 0 or 13 from reaching it.
  if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59)
    return fail();

  const double serial = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochSerial);
  const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before 30.12.1899 the time of day is the fraction's magnitude.
  return serial >= 0 ? serial + time : serial - time;
}

}  // namespace morvanix::platform
