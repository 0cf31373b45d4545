#pragma once

// How the substitute host's value table and value list compare the values of their cells and
// elements (variants as the host hands them to scripts).

#include "platform/com.h"

namespace morvanix::testhost {

// The order of the value table's Сортировать: the empty value first, then numbers, dates, strings
// (by the fixed collation with letter case folded) and objects (all alike). Negative, zero or
// positive.
int CompareHostValues(const VARIANT& a, const VARIANT& b);

// The equality of the value list's НайтиЗначение: equal numbers, equal dates, strings of the same
// characters, the same object, or two empty values.
bool SameHostValue(const VARIANT& a, const VARIANT& b);

}  // namespace morvanix::testhost
