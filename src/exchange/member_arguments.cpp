#include "exchange/member_arguments.h"

#include "extension/my_object.h"
#include "platform/variant_convert.h"
#include "table/value_table.h"

namespace morvanix {

std::string ColumnListParam(SAFEARRAY* params, int32_t i) {
  std::string text = platform::VariantToText(Param(params, i).Get());
  return text.empty() ? std::string("*") : text;
}

bool EmptiesFirst(SAFEARRAY* params, int32_t i) {
  return platform::VariantToInt(Param(params, i).Get()) == 0;
}

bool EmptiesFirstInto(const TMyObject& receiver, SAFEARRAY* params, int32_t i) {
  const bool empties = EmptiesFirst(params, i);
  if (empties) receiver.GetTable()->RequireOwner();
  return empties;
}

}  // namespace morvanix
