#pragma once

// The members on totals, maxima and minima, sorting, and the subsets and line ranges they hand
// out as new table objects.

#include "extension/member_table.h"

namespace morvanix::totals_members {

void Total(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Max(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Min(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void GetTotals(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void GetSubset(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void GetSetByFilter(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void LinesCntInSubset(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Sort(TMyObject& object, SAFEARRAY* params);
void GetSet(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);

}  // namespace morvanix::totals_members
