#pragma once

// The line cursor's members: positioning (First, Next, Last, Prev, GetLineByNumber, the property
// LineNum) and the selection walk (SelectLines, then GetLine until it answers 0). Results are 1
// and 0 for true and false.

#include "extension/member_table.h"
#include "platform/variant_value.h"

namespace morvanix::cursor_members {

void First(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Next(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Last(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Prev(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void SelectLines(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void GetLine(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void GetLineByNumber(TMyObject& object, SAFEARRAY* params);
void ReadLineNum(TMyObject& object, TProp& property, platform::TVariant& value);
void WriteLineNum(TMyObject& object, TProp& property, const VARIANT& value);

}  // namespace morvanix::cursor_members
