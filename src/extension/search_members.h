#pragma once

// The members that find, get, set, select and delete lines by value, and the column index switch.

#include "extension/member_table.h"

namespace morvanix::search_members {

void GetByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void SetByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void SelectByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void FindValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void DeleteByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Index(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);

}  // namespace morvanix::search_members
