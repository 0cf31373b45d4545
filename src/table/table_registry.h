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

// A process-wide count of the tables looked at to find a table's children. Nothing in the
// component reads it; tests bound the work of freeing tables by what it counts instead of timing
// it. One thread uses it, as every process-wide state of the engine.
namespace table_visit_detail {
inline uint64_t Visits = 0;
}
inline void CountTableVisit() { ++table_visit_detail::Visits; }
inline uint64_t TableVisits() { return table_visit_detail::Visits; }

}  // namespace morvanix
