#pragma once

// The arguments the exchange members share: the destination or source, the column list and the
// flag that says whether the receiving side is emptied first.

#include <cstdint>
#include <string>

#include "extension/member_params.h"
#include "platform/com.h"

namespace morvanix {

class TMyObject;

// The column-list parameter as text, "*" (every column) when it is empty. Raises the platform's
// conversion message for a value that has no text.
std::string ColumnListParam(SAFEARRAY* params, int32_t i);

// The flag parameter: true when it is 0 (the receiving side is emptied first), false for any other
// number. Raises the platform's conversion message for a value that is no number.
bool EmptiesFirst(SAFEARRAY* params, int32_t i);

// EmptiesFirst for a table object that receives the lines: when it is to be emptied, a table that
// cannot be (a subset, whose columns are its owner's) raises the table's owner message before the
// column list or the source is read.
bool EmptiesFirstInto(const TMyObject& receiver, SAFEARRAY* params, int32_t i);

}  // namespace morvanix
