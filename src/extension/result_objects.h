#pragma once

// The member of the results-as-objects subject: GetSelf, which answers the object's identity
// among the live table objects, so that the component finds its own object behind a host object.

#include "extension/member_table.h"
#include "platform/variant_value.h"

namespace morvanix::result_members {

void GetSelf(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);

}  // namespace morvanix::result_members
