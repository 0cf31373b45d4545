#include "day_number.h"

namespace morvanix::testhost {

// The Fliegel–Van Flandern conversion, in 64-bit arithmetic so that no day number overflows.
TCivilDate CivilDateOfDay(int32_t dayNumber) {
  int64_t l = static_cast<int64_t>(dayNumber) + 68569;
  int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  int64_t i = 4000 * (l + 1) / 1461001;
  l -= 1461 * i / 4 - 31;
  int64_t j = 80 * l / 2447;
  int64_t day = l - 2447 * j / 80;
  l = j / 11;
  int64_t month = j + 2 - 12 * l;
  int64_t year = 100 * (n - 49) + i + l;
  return TCivilDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

}  // namespace morvanix::testhost
