/*
 * Turns late-bound calls on host collections into plain counts, texts and lists of names, holding
 * no state between calls.
 */
#include "host/collection_readers.h"

#include "host/late_bound_call.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"

namespace morvanix {

int32_t ReadHostCount(IDispatch* collection, std::string_view member) {
  return platform::VariantToInt(CallHostMethod(collection, member).Get());
}

std::string ReadHostText(IDispatch* collection, std::string_view member, int32_t index) {
  platform::TVariant argument(index);
  return platform::VariantToText(CallHostMethod(collection, member, argument.Ptr(), 1).Get());
}

std::vector<std::string> ReadHostColumnNames(IDispatch* table, std::string_view countMember) {
  const int32_t count = ReadHostCount(table, countMember);
  std::vector<std::string> names;
  // Host columns are numbered from 1: a count of 3 reads 1, 2 and 3, and a count of 0 returns an
  // empty list.
  for (int32_t i = 1; i <= count; ++i)
    names.push_back(ReadHostText(table, "GetColumnParameters", i));
  return names;
}

}  // namespace morvanix
