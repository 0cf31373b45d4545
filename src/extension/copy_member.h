#pragma once

// The member Copy: a new table object holding a copy of this object's table (its columns and its
// lines in their order), sharing no lines with it and without indexes.

#include "extension/member_table.h"
#include "platform/variant_value.h"

namespace morvanix::copy_member {

void Copy(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);

}  // namespace morvanix::copy_member
