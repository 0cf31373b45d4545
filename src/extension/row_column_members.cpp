// Rows, columns and values of the table object: adding, deleting, reading and writing lines and
// columns, and keeping the column properties of every object that shows the columns in step with
// them.

#include "extension/row_column_members.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/host_value_bridge.h"
#include "columns/column_list.h"
#include "columns/column_type.h"
#include "extension/column_followers.h"
#include "extension/member_params.h"
#include "extension/my_object.h"
#include "host/params_view.h"
#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "storage/base_list.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// Script-side numbers leave as VT_I4, the same type TableOfIdentity and ColumnNum test for when a
// whole number comes in.
platform::TVariant Integer(int32_t number) { return platform::TVariant(number); }

[[noreturn]] void RaiseNoCurrentLine() { throw EError("Не выбрана текущая строка"_1251); }

// The current line for Set and Get: none raises "Не выбрана текущая строка"; a cursor of -2 or
// one past the last line names no line of the table and raises the line-number message.
int32_t CurrentLineOf(TMyObject& object) {
  // A cursor of 0 means that no line is chosen, so it gets its own message before the range check
  // on the next line.
  if (object.GetCurrentLine() == 0) RaiseNoCurrentLine();
  return object.ExistingLineFromValue(Integer(object.GetCurrentLine()).Get(), 0);
}

}  // namespace

// ---- Operations other members use ---------------------------------------------------------------

void TMyObject::ResetObject() {
  Table->RequireOwner();  // before the properties go: the table refuses to clear a subset
  // Before the table is cleared: a cell given back may be the last reference on a follower.
  TColumnFollowers(*this).Clearing();
  // Each property was registered with a pointer to its column, so the properties go while the
  // columns still exist; Table->Clear() comes after.
  RemoveAllColumnProperties();
  Table->Clear();
  // With the cursor back at 0, Set and Get raise "Не выбрана текущая строка" until a line is
  // chosen again.
  CurrentLine = 0;
  SelectionOpen = false;
}

// Runs the callback once for each column parsed from the list and answers the 1-based number of
// the first one added, or -1 when the list yields none.
int32_t TMyObject::AddColumnsFromList(std::string_view listText, std::string_view defaultType) {
  const TColumnFollowers followers(*this);
  int32_t result = -1;
  ParseNewColumnList(listText, defaultType, [&](const std::string& name, uint8_t columnType) {
    const int32_t position = Table->AddColumn(name, columnType);
    TColumn& column = Table->ColumnAt(position);
    // The followers hear of the column before this object registers its own property for it.
    followers.Added(column);
    RegisterColumnProperty(&column);
    // Only the first column sets the answer: new columns landing at positions 3 and 4 give 4,
    // since the second finds result no longer -1.
    if (result == -1) result = position + 1;
  });
  return result;
}

// ---- Sizes ------------------------------------------------------------------------------------

namespace row_column_members {

void ColumnCount(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  result = Integer(object.GetTable()->ColumnCount());
}

void LinesCnt(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  result = Integer(object.GetTable()->LineCount());
}

// ---- Lines ------------------------------------------------------------------------------------

void NewLine(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TValueTable& table = *object.GetTable();
  const int32_t line = object.LineNumberFromValue(TParamsView(params)[0], -2);
  const int32_t position = line == -2 ? table.AddLine() : table.InsertLine(line - 1);
  // The new line becomes the current one, so that Set and Get work on it right after NewLine.
  object.SetCurrentLine(position + 1);
  result = Integer(object.GetCurrentLine());
}

void DeleteLines(TMyObject& object, SAFEARRAY*) {
  // The cursor is given up before the lines go, so it does not name a line that is no longer
  // there.
  object.SetCurrentLine(0);
  object.GetTable()->ClearLines();
}

void DeleteLine(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TValueTable& table = *object.GetTable();
  // With no line given, the current line is the one deleted.
  const int32_t line = object.ExistingLineFromValue(TParamsView(params)[0], object.GetCurrentLine());
  table.DeleteLine(line - 1);
  result = Integer(line);
  if (object.GetCurrentLine() > table.LineCount()) object.SetCurrentLine(table.LineCount());
}

// ---- Columns ----------------------------------------------------------------------------------

void NewColumn(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const std::string list = ParamText(Param(params, 0).Get());
  const std::string defaultType = ParamText(Param(params, 1).Get());
  result = Integer(object.AddColumnsFromList(list, defaultType));
}

// Deletes the listed columns in the order of the list and answers the number the first of them
// had, or 0 when the list named none.
void DeleteColumn(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  TValueTable& table = *object.GetTable();
  TBaseList positions(4);
  object.ColumnListFromValue(Param(params, 0).Get(), positions);
  // Every column is taken before any is deleted; a column listed twice is deleted once.
  std::vector<TColumn*> columns;
  // The list holds positions, and these shift with each deletion: with 1 and 2 listed, deleting 1
  // turns the old 2 into the new 1. Pointers go on naming the same columns.
  for (uint32_t i = 0; i < positions.GetCount(); ++i) {
    TColumn* column = &table.ColumnAt(positions.GetInt(i));
    bool listed = false;
    for (TColumn* taken : columns) listed = listed || taken == column;
    if (!listed) columns.push_back(column);
  }

  const TColumnFollowers followers(object);
  int32_t first = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    // The property and the followers are dealt with while the column still exists. DeleteColumn
    // comes last, and the pointer is not used after it.
    object.RemoveColumnProperty(columns[i]);
    followers.Deleting(*columns[i]);
    const int32_t position = table.DeleteColumn(*columns[i]);
    // Only the first deletion counts, as no earlier one has moved its position yet: a first listed
    // column at position 3 answers 4.
    if (i == 0) first = position + 1;
  }
  result = Integer(first);
}

void ColumnName(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const TColumn* column = object.ColumnFromValue(TParamsView(params)[0]);
  result = platform::TVariant(std::string_view(column->Name));
}

void ColumnType(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  result = platform::TVariant(
      ColumnTypeName(object.ColumnFromValue(TParamsView(params)[0])->ColumnType));
}

// Finds a column by its name alone. A number is turned into text and looked up as a name too, so 5
// asks for the column called "5", not for the fifth column. Any other type leaves the text empty.
void ColumnNum(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const platform::TVariant value = Param(params, 0);
  std::string text;
  switch (value.Type()) {
    case VT_I4: text = std::to_string(value.Get().lVal); break;
    // A fractional number is looked up by its whole part, so that 5.0 and 5 ask for the same name.
    case VT_R8: text = platform::FormatWholePart(value.Get().dblVal); break;
    case VT_BSTR: text = platform::BstrToText(value.Get().bstrVal); break;
    default: break;
  }
  result = Integer(object.GetTable()->FindColumn(text) + 1);
}

void RenameColumn(TMyObject& object, SAFEARRAY* params) {
  const platform::TVariant newName = Param(params, 1);
  // A number is not turned into a name here, unlike in ColumnNum. The check stands before the
  // first change, so a refusal leaves the column and its property as they were.
  if (newName.Type() != VT_BSTR) throw EError("Неверный тип параметра нового названия"_1251);
  const std::string name = platform::BstrToText(newName.Get().bstrVal);
  TColumn* column = object.ColumnFromValue(Param(params, 0).Get());

  const TColumnFollowers followers(object);
  // The property goes before the rename and comes back after it, so that it is registered under
  // the name the column ends up with.
  object.RemoveColumnProperty(column);
  try {
    object.GetTable()->RenameColumn(*column, name);
  } catch (const EError&) {
    // The table refused the name and the column keeps its old one: so does its property, where
    // the old name is still free.
    try {
      object.RegisterColumnProperty(column);
    } catch (const EError&) {
    }
    // The inner handler has ended by now, so this rethrows the table's refusal, not an error from
    // putting the property back.
    throw;
  }
  // The followers hear of it only after the table has accepted the name, so a refused rename does
  // not reach them.
  followers.Renamed(*column);
  object.RegisterColumnProperty(column);
}

// The first parameter is the column written to, the second the one read from. One host value
// carries every cell across and is reused from line to line.
void CopyColumn(TMyObject& object, SAFEARRAY* params) {
  TValueTable& table = *object.GetTable();
  TColumn* target = object.ColumnFromValue(Param(params, 0).Get());
  TColumn* source = object.ColumnFromValue(Param(params, 1).Get());
  THostValue value = HostValueCreate();
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    GetHostValue(table, line, *source, value.Get());
    SetHostValue(table, line, *target, value.Get());
  }
}

void Clear(TMyObject& object, SAFEARRAY*) { object.ResetObject(); }

// ---- Values -----------------------------------------------------------------------------------

void SetValue(TMyObject& object, SAFEARRAY* params) {
  TValueTable& table = *object.GetTable();
  const TParamsView args(params);
  const VARIANT& first = args[0];
  const bool firstGiven = first.vt != VT_EMPTY;
  if (table.LineCount() == 0) {
    // No line can be named: a given line raises the line-number message, none does nothing.
    if (firstGiven) object.ExistingLineFromValue(first, 0);
    return;
  }
  const int32_t from = object.ExistingLineFromValue(first, 1);
  const int32_t to =
      object.ExistingLineFromValue(args[3], firstGiven ? from : table.LineCount());
  // Raised before the column list is read and before any cell is written.
  if (to < from) {
    throw EError(platform::FormatText("Неверный интервал строк: %d - %d"_1251, from, to));
  }

  TBaseList positions(4);
  object.ColumnListFromValue(args[1], positions);
  const VARIANT& value = args[2];
  for (uint32_t i = 0; i < positions.GetCount(); ++i) {
    TColumn& column = table.ColumnAt(positions.GetInt(i));
    // Both ends are included. Script lines count from 1 and table lines from 0, hence line - 1.
    for (int32_t line = from; line <= to; ++line) SetVariant(table, line - 1, column, value);
  }
}

void GetValue(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const TParamsView args(params);
  // With no line given, the current line is read.
  const int32_t line = object.ExistingLineFromValue(args[0], object.GetCurrentLine());
  const TColumn* column = object.ColumnFromValue(args[1]);
  GetVariant(*object.GetTable(), line - 1, *column, result.Out());
}

void Set(TMyObject& object, SAFEARRAY* params) {
  // The cursor is checked before the parameters are read, so a missing current line is reported
  // first, even when the column is wrong as well.
  const int32_t line = CurrentLineOf(object);
  const TParamsView args(params);
  TBaseList positions(4);
  object.ColumnListFromValue(args[0], positions);
  TValueTable& table = *object.GetTable();
  for (uint32_t i = 0; i < positions.GetCount(); ++i)
    SetVariant(table, line - 1, table.ColumnAt(positions.GetInt(i)), args[1]);
}

void Get(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const int32_t line = CurrentLineOf(object);
  const TColumn* column = object.ColumnFromValue(TParamsView(params)[0]);
  GetVariant(*object.GetTable(), line - 1, *column, result.Out());
}

}  // namespace row_column_members

}  // namespace morvanix
