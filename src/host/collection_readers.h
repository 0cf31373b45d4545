#pragma once

// Readers of host collections (value lists, value tables) by late-bound calls: counts, and
// elements read as texts. Each raises the messages of the late-bound call (host/late_bound_call.h)
// and of the platform conversion of the answer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com.h"

namespace morvanix {

// member() of collection as a count, by the platform's integer conversion ("Неверное число: " +
// the text for an answer that is no number).
int32_t ReadHostCount(IDispatch* collection, std::string_view member);

// member(index) of collection, by the platform's text conversion (a null or an object answer
// raises that conversion's message).
std::string ReadHostText(IDispatch* collection, std::string_view member, int32_t index);

// The column names of a host value table, in column order: "GetColumnParameters"(i) as text for
// i from 1 to countMember() ("ColumnCount" or "КоличествоКолонок").
std::vector<std::string> ReadHostColumnNames(IDispatch* table, std::string_view countMember);

}  // namespace morvanix
