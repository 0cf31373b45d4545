// Search by value: the members that get, set, select, find and delete the lines the filters let
// through, and the column index switch.

#include "extension/search_members.h"

#include <algorithm>
#include <vector>

#include "extension/member_params.h"
#include "extension/my_object.h"
#include "extension/value_filters.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/column_index.h"
#include "table/value_table.h"

namespace morvanix::search_members {

void GetByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  // Parameter 0 is the column to read, so the filter columns start at parameter 1 and their values
  // at 2. With no list to fill, only one matching line is asked for.
  const int32_t line = FindByFilters(object, params, 1, nullptr);
  if (line < 0) {
    // No match answers an empty value and raises nothing.
    result = platform::TVariant();
    return;
  }
  // The column to read is resolved only once a line has matched.
  TColumn* column = object.ColumnFromValue(Param(params, 0).Get());
  GetVariant(*object.GetTable(), line, *column, result.Out());
}

// Writes a value into every line whose key column matches, or adds one line with that key when
// none does. The matched or added line becomes the current one, and its number is the answer.
void SetByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TValueTable& table = *object.GetTable();
  TColumn* key = object.ColumnFromValue(Param(params, 0).Get());
  const platform::TVariant keyValue = Param(params, 1);
  TBaseList lines(4);
  MatchFilter(object, *key, keyValue.Get(), &lines, nullptr);
  if (lines.GetCount() == 0) {
    // A set of values that matches nothing names no single key to add.
    if (IsHostValueSet(keyValue.Get())) {
      result = platform::TVariant(0);
      return;
    }
    const int32_t line = table.AddLine();
    SetVariant(table, line, *key, keyValue.Get());
    // The added line joins the list, so the code below treats it just like a found one.
    lines.Add(&line);
  }
  TBaseList positions(4);
  object.ColumnListFromValue(Param(params, 2).Get(), positions);
  const platform::TVariant value = Param(params, 3);
  for (uint32_t c = 0; c < positions.GetCount(); ++c) {
    TColumn& column = table.ColumnAt(positions.GetInt(c));
    // The lines were gathered before any write, so writing to the key column itself does not
    // change which lines are set.
    for (uint32_t i = 0; i < lines.GetCount(); ++i)
      SetVariant(table, lines.GetInt(i), column, value.Get());
  }
  // The list has at least one entry here, because an empty one was either filled with the added
  // line or has already returned.
  object.SetCurrentLine(lines.GetInt(0) + 1);
  result = platform::TVariant(object.GetCurrentLine());
}

void SelectByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TBaseList lines(4);
  // The return value is not needed: the list alone decides what the subset holds, and when nothing
  // matches it is empty.
  FindByFilters(object, params, 0, &lines);
  result = object.MakeResultObject(TValueTable::CreateSubset(object.GetTable(), false, &lines));
}

void FindValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  object.SetCurrentLine(FindByFilters(object, params, 0, nullptr) + 1);
  result = platform::TVariant(object.GetCurrentLine());
}

void DeleteByValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TBaseList found(4);
  FindByFilters(object, params, 0, &found);
  // A set of values collects lines value by value, not in table order: with value B on position 5
  // listed before A on position 2, the filters give 5, 2. Sorting hands them to DeleteLinesAt in
  // ascending order.
  std::vector<int32_t> lines;
  lines.reserve(found.GetCount());
  for (uint32_t i = 0; i < found.GetCount(); ++i) lines.push_back(found.GetInt(i));
  // The filters give each line once, so the sorted lines have no repeats.
  std::sort(lines.begin(), lines.end());
  TValueTable& table = *object.GetTable();
  table.DeleteLinesAt(lines);
  // As after DeleteLine: a cursor the deletion left beyond the last line moves to the last line.
  if (!lines.empty() && object.GetCurrentLine() > table.LineCount())
    object.SetCurrentLine(table.LineCount());
  result = platform::TVariant(static_cast<int32_t>(lines.size()));
}

void Index(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TColumn* column = object.ColumnFromValue(Param(params, 0).Get());
  // Read before the switch, so the answer is the state the call found, not the one it leaves.
  const bool hadIndex = HasIndex(*column);
  const platform::TVariant mode = Param(params, 1);
  if (mode.Type() != VT_EMPTY) {
    // A missing mode only asks, and a number other than 0 and 1 changes nothing.
    const int32_t wanted = platform::VariantToInt(mode.Get());
    if (wanted == 1) BuildIndex(*object.GetTable(), *column);
    if (wanted == 0) DropIndex(*object.GetTable(), *column);
  }
  result = platform::TVariant(hadIndex ? 1 : 0);
}

}  // namespace morvanix::search_members
