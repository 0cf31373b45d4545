#pragma once

// The filter chain that the search members share: up to three filters, each comparing one column
// of the object's table with one value, or with every value of a host value list or value table.

#include <cstdint>

#include "platform/com.h"

namespace morvanix {

class TBaseList;
class TColumn;
class TMyObject;

// The lines that pass every filter: the columns of parameter first of params, each compared with
// the parameter after it (and the next two), each filter searching only among the lines the one
// before found. With out, out receives every line passing all filters; the answer is a line that
// passes them, or -1. Raises "неверное количество фильтров: %d" for 0 or more than 3 filter
// columns, and the messages of the conversions and searches.
int32_t FindByFilters(TMyObject& object, SAFEARRAY* params, int32_t first, TBaseList* out);

// The lines whose cell in column equals value, or any value of a host value list or value table
// (then each line once, at its last occurrence), among restriction when given; appended to out
// when given. The answer is the first line found, or -1 when nothing matched (also when a
// collection's last value matched nothing but an earlier one did).
int32_t MatchFilter(TMyObject& object, TColumn& column, const VARIANT& value, TBaseList* out,
                    const TBaseList* restriction);

// Whether value is a host value list or value table, which filters take as a set of values.
bool IsHostValueSet(const VARIANT& value);

}  // namespace morvanix
