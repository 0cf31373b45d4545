#pragma once

// Version and the diagnostic members: the component's version, the process-wide debug flag and
// the test member that shows fixed texts.

#include "extension/member_table.h"
#include "platform/variant_value.h"

namespace morvanix::diagnostic_members {

void Version(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Debug(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
void Test(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);

}  // namespace morvanix::diagnostic_members
