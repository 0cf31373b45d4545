#pragma once

// The member table of the table object, made at the level that sees the handlers of every subject
// (the exchange members' included); each object is handed it when it is made
// (table_object_class.h), so nothing below this level reaches up for it.

#include "extension/member_table.h"

namespace morvanix {

// The one table of the process, made on first use and never changed.
const TMemberTable& MemberTable();

}  // namespace morvanix
