#pragma once

// Variants of plain values that own nothing, as the host passes them to a member call: never
// cleared.

#include <cstdint>

#include "platform/com.h"

namespace morvanix::bench {

inline VARIANT IntegerVariant(int32_t number) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = number;
  return v;
}

inline VARIANT NumberVariant(double number) {
  VARIANT v;
  v.vt = VT_R8;
  v.dblVal = number;
  return v;
}

// The date of a day number (the host's calendar: day 2415019 is the automation date 0).
inline VARIANT DateVariant(int32_t dayNumber) {
  VARIANT v;
  v.vt = VT_DATE;
  v.date = static_cast<double>(dayNumber - 2415019);
  return v;
}

}  // namespace morvanix::bench
