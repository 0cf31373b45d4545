#include "table/value_conversions.h"

#include <cmath>

#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

double RoundNumber(double x) {
  if (!std::isfinite(x)) return x;
  constexpr long double kScale = 1e13L;  // exact in the extended type
  long double scaled = static_cast<long double>(x) * kScale;
  long double whole = std::floor(scaled);
  long double rest = scaled - whole;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  double result = static_cast<double>(whole / kScale);
  // -0.0 has other bytes than 0.0; both must intern and index as the same number.
  return result == 0.0 ? 0.0 : result;
}

double CheckedNumber(double x) {
  if (!std::isfinite(x)) platform::RaiseInvalidNumber(platform::FormatGeneralNumber(x));
  return x;
}

int32_t DateToDayNumber(double dateTime) {
  if (!std::isfinite(dateTime)) throw EError("Дата вне допустимого диапазона"_1251);
  double days = std::trunc(dateTime);
  if (days == 0.0) return 0;
  double dayNumber = days + kDayNumberOffset;
  if (!(dayNumber >= -2147483648.0 && dayNumber <= 2147483647.0))
    throw EError("Дата вне допустимого диапазона"_1251);
  return static_cast<int32_t>(dayNumber);
}

int32_t CheckedDayNumber(int32_t dayNumber) {
  if (!IsDayNumberInRange(dayNumber)) throw EError("Дата вне допустимого диапазона"_1251);
  return dayNumber;
}

double DayNumberToDate(int32_t dayNumber) {
  if (dayNumber == 0) return 0.0;
  return static_cast<double>(static_cast<int64_t>(dayNumber) - kDayNumberOffset);
}

}  // namespace morvanix
