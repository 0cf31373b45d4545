#pragma once

// The data the benchmarks fill their tables with: each line's integer, number, two strings and
// date, the same in every benchmark so that their figures describe the same tables.

#include <cstdint>
#include <string>

#include "platform/text_1251.h"

namespace morvanix::bench {

constexpr int32_t kDistinctStrings = 100000;  // values of each string column
constexpr int32_t kGroups = 10000;            // values of the integer column
constexpr int32_t kFirstDay = 2451545;        // 01.01.2000 as a day number

// String value k of the first and of the second string column, in 1251.
inline std::string Text1(int32_t k) {
  using namespace morvanix::literals;
  return std::string("Покупатель номер "_1251) + std::to_string(k);
}
inline std::string Text2(int32_t k) {
  using namespace morvanix::literals;
  return std::string("Товар "_1251) + std::to_string(k) + std::string(" склад"_1251);
}

// The values of line `line` of a table of `lines` lines.
inline int32_t IntegerOf(int64_t line) { return static_cast<int32_t>(line * 13 % kGroups); }
// A distinct number per line, in no order (7919 is prime to the line counts used).
inline double NumberOf(int64_t line, int64_t lines) {
  return static_cast<double>(line * 7919 % lines) * 0.25 + 0.125;
}
inline int32_t String1Of(int64_t line) {
  return static_cast<int32_t>((line * 7919 + 3) % kDistinctStrings);
}
inline int32_t String2Of(int64_t line) {
  return static_cast<int32_t>((line * 31 + 11) % kDistinctStrings);
}
inline int32_t DayOf(int64_t line) { return kFirstDay + static_cast<int32_t>(line % 3650); }

}  // namespace morvanix::bench
