#include "extension/value_filters.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/host_value.h"
#include "bridge/host_value_bridge.h"
#include "extension/member_params.h"
#include "extension/my_object.h"
#include "host/collection_readers.h"
#include "host/host_probe.h"
#include "host/params_view.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "table/column.h"
#include "table/value_search.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

constexpr uint32_t kMaxFilters = TMyObject::kMaxFilterColumns;

// The host type name of value when it is a host value list or value table, else empty. Only the
// names that tell those two apart are asked of an object that is neither.
std::string_view ValueSetType(const VARIANT& value) {
  return HostObjectKindAmong(value, {host_type::kValueList, host_type::kValueTable});
}

// Keeps the last occurrence of each line in lines, in their order: one mark per line, so the work
// is constant per entry.
void DropRepeatedLines(TBaseList& lines) {
  int32_t highest = -1;
  for (uint32_t i = 0; i < lines.GetCount(); ++i) highest = std::max(highest, lines.GetInt(i));
  std::vector<bool> seen(static_cast<size_t>(highest + 1));
  std::vector<int32_t> kept;
  kept.reserve(lines.GetCount());
  for (uint32_t i = lines.GetCount(); i-- > 0;) {
    const int32_t line = lines.GetInt(i);
    if (line >= 0) {
      if (seen[static_cast<size_t>(line)]) continue;
      seen[static_cast<size_t>(line)] = true;
    }
    kept.push_back(line);
  }
  lines.Clear();
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) lines.Add(&*it);
}

// FindByFilters of two or three filters, each restricting the next.
int32_t MatchFilterChain(TMyObject& object, const TParamsView& args, int32_t first,
                         const int32_t* positions, uint32_t count, TBaseList* out) {
  TBaseList firstWork(4);
  TBaseList secondWork(4);
  const TBaseList* restriction = nullptr;
  TBaseList* target = &firstWork;
  int32_t found = -1;
  for (uint32_t i = 0; i < count; ++i) {
    const VARIANT& value = args[first + 1 + static_cast<int32_t>(i)];
    TColumn& column = object.GetTable()->ColumnAt(positions[i]);
    if (i + 1 == count) target = out;
    found = MatchFilter(object, column, value, target, restriction);
    if (found < 0) break;
    // The lines just found restrict the next filter, which fills the other work list.
    restriction = target;
    target = target == &firstWork ? &secondWork : &firstWork;
    target->Clear();
  }
  return found;
}

}  // namespace

bool IsHostValueSet(const VARIANT& value) { return !ValueSetType(value).empty(); }

int32_t FindByFilters(TMyObject& object, SAFEARRAY* params, int32_t first, TBaseList* out) {
  const TParamsView args(params);
  int32_t positions[kMaxFilters];
  const uint32_t count = object.FilterColumnsFromValue(args[first], positions);
  if (count == 0 || count > kMaxFilters)
    throw EError(platform::FormatText("неверное количество фильтров: %d"_1251, count));
  if (count > 1) return MatchFilterChain(object, args, first, positions, count, out);
  // One filter: no lines to pass on, so no work lists.
  return MatchFilter(object, object.GetTable()->ColumnAt(positions[0]), args[first + 1], out,
                     nullptr);
}

int32_t MatchFilter(TMyObject& object, TColumn& column, const VARIANT& value, TBaseList* out,
                    const TBaseList* restriction) {
  const TValueTable& table = *object.GetTable();
  // Only an object may be a set of values; anything else is one value, asked nothing.
  if (value.vt != VT_DISPATCH) return FindByVariant(table, column, value, out, restriction);
  const std::string_view type = ValueSetType(value);
  if (type.empty()) return FindByVariant(table, column, value, out, restriction);

  IDispatch* values = value.pdispVal;
  const int32_t n =
      ReadHostCount(values, type == host_type::kValueList ? "GetListSize"_1251 : "LinesCnt"_1251);
  if (n <= 0) return -1;
  const int32_t method = HostObjectFindMethod(values, "ПолучитьЗначение"_1251);
  if (method < 0)
    throw EError(
        platform::FormatText("Ошибка запроса dispid для %s"_1251, "ПолучитьЗначение"_1251));

  THostValue index = HostValueCreate();
  THostValue columnNumber = HostValueCreate();
  THostValue element = HostValueCreate();
  HostValueSetInteger(columnNumber.Get(), 1);
  // The first line any element found: -1 only when none matched, so that a chain of filters goes
  // on whenever this one let lines through.
  int32_t found = -1;
  for (int32_t i = 1; i <= n; ++i) {
    HostValueSetInteger(index.Get(), i);
    CValue* arguments[] = {index.Get(), columnNumber.Get()};
    HostObjectCallFunc(values, method, element.Get(), arguments);
    const int32_t line = FindByHostValue(table, column, element.Get(), out, restriction);
    HostValueReset(element.Get());
    if (found < 0) found = line;
    if (out == nullptr && found >= 0) break;
  }
  if (n > 1 && out != nullptr) DropRepeatedLines(*out);
  return found;
}

}  // namespace morvanix
