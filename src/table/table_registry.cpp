#include "table/table_registry.h"

namespace morvanix {

TTableRegistry& TableRegistry() {
  // Lives for the whole process; tables enter and leave it as they are made and destroyed.
  static TTableRegistry registry;
  return registry;
}

TValueTable* TableById(uint32_t id) { return TableRegistry().Find(id); }

}  // namespace morvanix
