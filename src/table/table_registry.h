#pragma once

// The table engine's process-wide state: the registry of live tables, and (table/string_pool.h) the
// string pool that every string cell refers into. Both are created on first use and live until the
// process ends; the pool is emptied whenever the last table goes (TValueTable::Destroy).

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/base_list.h"
#include "storage/identity_registry.h"
#include "table/string_pool.h"

namespace morvanix {

class TValueTable;

// Every live table under a 32-bit identity of its own; All() lists them in creation order.
using TTableRegistry = TIdentityRegistry<TValueTable>;

// The one registry of the process.
TTableRegistry& TableRegistry();
// The live table of identity id, or null.
TValueTable* TableById(uint32_t id);

}  // namespace morvanix
