#include "extension/copy_member.h"

#include "extension/my_object.h"
#include "platform/variant_value.h"
#include "table/table_assign.h"
#include "table/value_table.h"

namespace morvanix {

void copy_member::Copy(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  TValueTable* copy = TValueTable::Create();
  try {
    Assign(*copy, *object.GetTable());
  } catch (...) {
    copy->Destroy();
    throw;
  }
  // The new object takes the table, also when making it fails.
  result = object.MakeResultObject(copy);
}

}  // namespace morvanix
