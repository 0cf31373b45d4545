// Totals, maxima and minima, sorting, and the members that hand out subsets and line ranges as
// new table objects.

#include "extension/totals_members.h"

#include <cmath>
#include <string>

#include "extension/member_params.h"
#include "extension/my_object.h"
#include "extension/value_filters.h"
#include "host/host_probe.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "table/column.h"
#include "table/table_registry.h"
#include "table/table_sort.h"
#include "table/table_subsets.h"
#include "table/table_totals.h"
#include "table/value_table.h"

namespace morvanix::totals_members {

using namespace morvanix::literals;

namespace {


// The table a script names by a number: a live table's identity, never an address.
TValueTable* TableOfIdentity(const VARIANT& value) {
  // Anything but VT_I4 is read as a double, so callers must pass only VT_I4 or VT_R8, as
  // GroupsTable does.
  double number = value.vt == VT_I4 ? value.lVal : value.dblVal;
  // Casting a double outside the range of uint32_t is undefined, so the range is checked first;
  // 4294967296 is 2 to the power 32. NaN, an infinity, -1 and too large a number are looked up as
  // 0, while 7.9 is cut to 7.
  if (!std::isfinite(number) || number < 0 || number >= 4294967296.0) number = 0;
  TValueTable* table = TableById(static_cast<uint32_t>(number));
  if (table == nullptr) throw EError("Передан неверный ид таблицы"_1251);
  return table;
}

// The fixed set of groups that GetTotals was given: none, a table's identity or a table object.
const TValueTable* GroupsTable(TMyObject& object, const platform::TVariant& groups) {
  switch (groups.Type()) {
    case VT_EMPTY:
      // Null tells Totals that no fixed set of groups was given.
      return nullptr;
    case VT_I4:
    case VT_R8:
      return TableOfIdentity(groups.Get());
    default: {
      std::string typeName;
      HostTypeOf(groups.Get(), &typeName);
      // The variant type is checked as well as the name, because pdispVal, read below, holds an
      // object only in a VT_DISPATCH.
      if (typeName != host_type::kTableObject || groups.Type() != VT_DISPATCH)
        throw EError(platform::FormatText(
            "Попытка получить таблицу из неподдерживаемого типа: %s"_1251, typeName));
      // The host passes its own wrapper; the table belongs to the component's object behind it and
      // is only borrowed here.
      return object.ObjectFromHostObject(groups.Get().pdispVal)->GetTable();
    }
  }
}

}  // namespace

void Total(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const TValueTable& table = *object.GetTable();
  TColumn* column = object.ColumnFromValue(Param(params, 0).Get());
  if (Param(params, 1).Type() == VT_EMPTY) {
    // A null list means the whole column. An empty list is different: it means that the filters
    // let no line through.
    result = platform::TVariant(ColumnTotal(table, *column, nullptr));
    return;
  }
  TBaseList lines(4);
  // Parameter 0 is the column to add up, so the filter columns start at parameter 1 and their
  // values follow.
  FindByFilters(object, params, 1, &lines);
  result = platform::TVariant(ColumnTotal(table, *column, &lines));
}

void Max(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TColumn* column = object.ColumnFromValue(Param(params, 0).Get());
  // The last argument picks the search: true for the largest value here, false for the smallest in
  // Min.
  result = platform::TVariant(ColumnMaxMin(*object.GetTable(), *column, true));
}

void Min(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TColumn* column = object.ColumnFromValue(Param(params, 0).Get());
  result = platform::TVariant(ColumnMaxMin(*object.GetTable(), *column, false));
}

void GetTotals(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  // The groups are resolved before the two column lists, so a wrong identity or object type is
  // reported ahead of a wrong column.
  const TValueTable* fixed = GroupsTable(object, Param(params, 2));
  TBaseList groups(4);
  TBaseList totals(4);
  // The first parameter lists the columns to group by, the second the columns to add up.
  object.ColumnListFromValue(Param(params, 0).Get(), groups);
  object.ColumnListFromValue(Param(params, 1).Get(), totals);
  result = object.MakeResultObject(Totals(*object.GetTable(), groups, totals, fixed));
}

void GetSubset(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  // With no line given, the current line names the group.
  const int32_t line =
      object.ExistingLineFromValue(Param(params, 0).Get(), object.GetCurrentLine());
  result = object.MakeResultObject(GroupSubset(*object.GetTable(), line - 1));
}

void LinesCntInSubset(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const int32_t line =
      object.ExistingLineFromValue(Param(params, 0).Get(), object.GetCurrentLine());
  // Takes the line in the same way as GetSubset, but answers a plain number and makes no result
  // object.
  result = platform::TVariant(GroupLineCount(*object.GetTable(), line - 1));
}

void GetSetByFilter(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TColumn* column = object.ColumnFromValue(Param(params, 0).Get());
  // The flag is read as every other flag is: 1, 1.0 or the text "1" excludes.
  const bool negate = platform::VariantToInt(Param(params, 2).Get()) == 1;
  result =
      object.MakeResultObject(Filter(*object.GetTable(), *column, Param(params, 1).Get(), negate));
}

void Sort(TMyObject& object, SAFEARRAY* params) {
  // A table of 0 or 1 lines accepts any order without reading it.
  if (object.GetTable()->LineCount() < 2) return;
  // The qualified name means the table sort in morvanix, not this member of the same name.
  morvanix::Sort(*object.GetTable(), ParamText(Param(params, 0).Get()));
}

// Hands out a range of lines as a new table object, with the same defaults for the two ends as
// SetValue has.
void GetSet(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TValueTable& table = *object.GetTable();
  const platform::TVariant first = Param(params, 0);
  const platform::TVariant last = Param(params, 1);
  if (table.LineCount() == 0) {
    // A given first line names no line of an empty table: the line-number message.
    if (first.Type() != VT_EMPTY) object.ExistingLineFromValue(first.Get(), 0);
    // With neither line given, an empty table answers an empty value, not a table object without
    // lines.
    result = platform::TVariant();
    return;
  }
  // With 5 lines, no parameters take 1 to 5, first 2 alone takes 2 to 2, and last 3 alone takes 1
  // to 3.
  const int32_t from = object.ExistingLineFromValue(first.Get(), 1);
  const int32_t to =
      object.ExistingLineFromValue(last.Get(), first.Type() == VT_EMPTY ? table.LineCount() : from);
  if (to < from)
    throw EError(platform::FormatText("Неверный интервал строк: %d - %d"_1251, from, to));
  result = object.MakeResultObject(LineRange(table, from - 1, to - 1));
}

}  // namespace morvanix::totals_members
