#pragma once

// A VT_DATE variant of a date-time, as a script passes a date to the component.

#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix::testing {

inline platform::TVariant DateVariant(double dateTime) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DATE;
  v.date = dateTime;
  return platform::TVariant::Adopt(v);
}

}  // namespace morvanix::testing
