// Rows, columns and values of the table object: adding, deleting, reading and writing lines and
// columns, and keeping the column properties in step with the table's columns.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_list.h"
#include "columns/column_type.h"
#include "bridge/host_value_bridge.h"
#include "extension/my_object.h"
#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/variant_convert.h"
#include "platform/wide_text.h"
#include "regex/manager_re.h"
#include "storage/base_list.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

platform::TVariant Param(SAFEARRAY* params, int32_t i) {
  platform::TVariant value;
  TAddInObject::GetParam(params, i, value);
  return value;
}

// A parameter read as text whatever its kind: a host object by its presentation, anything else by
// the platform conversion (which raises for values that have no text, such as null).
std::string ParamText(const VARIANT& value) {
  if (value.vt == VT_DISPATCH) return HostObjectFormat(value.pdispVal);
  return platform::VariantToText(value);
}

platform::TVariant Integer(int32_t number) { return platform::TVariant(number); }

// One host value for the length of a copy, freed on every way out.
class THostValueHolder {
 public:
  THostValueHolder() : Value(HostValueCreate()) {}
  THostValueHolder(const THostValueHolder&) = delete;
  THostValueHolder& operator=(const THostValueHolder&) = delete;
  ~THostValueHolder() { HostValueFree(Value); }

  CValue* Get() const { return Value; }

 private:
  CValue* Value;
};

// One entry of a column list being created: an optional type before ":" (group 1), the column
// name (group 2) and an optional comma (group 3).
std::string NewColumnEntryPattern() {
  const std::string identifier(ColumnIdentifierPattern());
  std::string pattern(R"(\s*(??()"_1251);
  pattern += identifier;
  pattern += R"()\s*:)?\s*()"_1251;
  pattern += identifier;
  pattern += R"()\s*(,?))"_1251;
  return pattern;
}

std::string Rest(std::string_view text, int32_t from) {
  const size_t start = static_cast<size_t>(from);
  return std::string(text.substr(start < text.size() ? start : text.size()));
}

[[noreturn]] void Fail(std::string_view message, std::string rest) {
  throw EError(std::string(message) + rest);
}

[[noreturn]] void RaiseNoCurrentLine() { throw EError("Не выбрана текущая строка"_1251); }

}  // namespace

// ---- Operations other members use ---------------------------------------------------------------

void TMyObject::ResetObject() {
  for (int32_t i = 0; i < Table->ColumnCount(); ++i) RemoveColumnProperty(&Table->ColumnAt(i));
  Table->Clear();
  CurrentLine = 0;
  SelectionOpen = false;
}

int32_t TMyObject::AddColumnsFromList(std::string_view listText, std::string_view defaultType) {
  TManagerRE re;
  TProgRE* entry = re.Compile(NewColumnEntryPattern());
  const auto length =
      static_cast<int32_t>(listText.size() > INT32_MAX ? INT32_MAX : listText.size());
  re.SetInput(listText.data(), length);

  std::string currentType(defaultType);
  int32_t result = -1;
  while (re.Position() < re.InputLength()) {
    const int32_t entryStart = re.Position();
    if (!re.Match(*entry)) Fail("Неверный синтаксис колонки: "_1251, Rest(listText, entryStart));
    const std::string name = entry->GroupText(2);
    if (entry->GroupMatched(1)) currentType = entry->GroupText(1);
    if (currentType.empty())
      Fail("Неопределен тип создаваемой колонки: "_1251, Rest(listText, re.Position()));

    const int32_t position = Table->AddColumn(name, ColumnTypeCode(currentType));
    RegisterColumnProperty(&Table->ColumnAt(position));
    if (result == -1) result = position + 1;
    if (!entry->GroupMatched(3)) break;
  }
  if (re.Position() < re.InputLength())
    Fail("Пропущена запятая: "_1251, Rest(listText, re.Position()));
  return result;
}

// ---- Sizes ------------------------------------------------------------------------------------

void TMyObject::ColumnCount(SAFEARRAY*, platform::TVariant& result) {
  result = Integer(Table->ColumnCount());
}

void TMyObject::LinesCnt(SAFEARRAY*, platform::TVariant& result) {
  result = Integer(Table->LineCount());
}

// ---- Lines ------------------------------------------------------------------------------------

void TMyObject::NewLine(SAFEARRAY* params, platform::TVariant& result) {
  const int32_t line = LineNumberFromValue(Param(params, 0).Get(), -2);
  const int32_t position = line == -2 ? Table->AddLine() : Table->InsertLine(line - 1);
  CurrentLine = position + 1;
  result = Integer(CurrentLine);
}

void TMyObject::DeleteLines(SAFEARRAY*) {
  CurrentLine = 0;
  Table->ClearLines();
}

void TMyObject::DeleteLine(SAFEARRAY* params, platform::TVariant& result) {
  const int32_t line = ExistingLineFromValue(Param(params, 0).Get(), CurrentLine);
  Table->DeleteLine(line - 1);
  result = Integer(line);
  if (CurrentLine > Table->LineCount()) CurrentLine = Table->LineCount();
}

// ---- Columns ----------------------------------------------------------------------------------

void TMyObject::NewColumn(SAFEARRAY* params, platform::TVariant& result) {
  const std::string list = ParamText(Param(params, 0).Get());
  const std::string defaultType = ParamText(Param(params, 1).Get());
  result = Integer(AddColumnsFromList(list, defaultType));
}

void TMyObject::DeleteColumn(SAFEARRAY* params, platform::TVariant& result) {
  TBaseList positions(4);
  ColumnListFromValue(Param(params, 0).Get(), positions);
  // Every column is taken before any is deleted; a column listed twice is deleted once.
  std::vector<TColumn*> columns;
  for (uint32_t i = 0; i < positions.GetCount(); ++i) {
    TColumn* column = &Table->ColumnAt(positions.GetInt(i));
    bool listed = false;
    for (TColumn* taken : columns) listed = listed || taken == column;
    if (!listed) columns.push_back(column);
  }

  int32_t first = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    RemoveColumnProperty(columns[i]);
    const int32_t position = Table->DeleteColumn(*columns[i]);
    if (i == 0) first = position + 1;
  }
  result = Integer(first);
}

void TMyObject::ColumnName(SAFEARRAY* params, platform::TVariant& result) {
  result = platform::TVariant(std::string_view(ColumnFromValue(Param(params, 0).Get())->Name));
}

void TMyObject::ColumnType(SAFEARRAY* params, platform::TVariant& result) {
  result = platform::TVariant(ColumnTypeName(ColumnFromValue(Param(params, 0).Get())->ColumnType));
}

void TMyObject::ColumnNum(SAFEARRAY* params, platform::TVariant& result) {
  const platform::TVariant value = Param(params, 0);
  std::string text;
  switch (value.Type()) {
    case VT_I4: text = std::to_string(value.Get().lVal); break;
    case VT_R8: text = std::to_string(platform::TruncateToInt32(value.Get().dblVal)); break;
    case VT_BSTR: text = platform::BstrToText(value.Get().bstrVal); break;
    default: break;
  }
  result = Integer(Table->FindColumn(text) + 1);
}

void TMyObject::RenameColumn(SAFEARRAY* params) {
  const platform::TVariant newName = Param(params, 1);
  if (newName.Type() != VT_BSTR) throw EError("Неверный тип параметра нового названия"_1251);
  const std::string name = platform::BstrToText(newName.Get().bstrVal);
  TColumn* column = ColumnFromValue(Param(params, 0).Get());

  RemoveColumnProperty(column);
  try {
    Table->RenameColumn(*column, name);
  } catch (const EError&) {
    // The table refused the name and the column keeps its old one: so does its property, where
    // the old name is still free.
    try {
      RegisterColumnProperty(column);
    } catch (const EError&) {
    }
    throw;
  }
  RegisterColumnProperty(column);
}

void TMyObject::CopyColumn(SAFEARRAY* params) {
  TColumn* target = ColumnFromValue(Param(params, 0).Get());
  TColumn* source = ColumnFromValue(Param(params, 1).Get());
  THostValueHolder value;
  for (int32_t line = 0; line < Table->LineCount(); ++line) {
    GetHostValue(*Table, line, *source, value.Get());
    SetHostValue(*Table, line, *target, value.Get());
  }
}

void TMyObject::Clear(SAFEARRAY*) { ResetObject(); }

// ---- Values -----------------------------------------------------------------------------------

void TMyObject::SetValue(SAFEARRAY* params) {
  const platform::TVariant first = Param(params, 0);
  const bool firstGiven = first.Type() != VT_EMPTY;
  if (Table->LineCount() == 0) {
    // No line can be named: a given line raises the line-number message, none does nothing.
    if (firstGiven) ExistingLineFromValue(first.Get(), 0);
    return;
  }
  const int32_t from = ExistingLineFromValue(first.Get(), 1);
  const int32_t to =
      ExistingLineFromValue(Param(params, 3).Get(), firstGiven ? from : Table->LineCount());
  if (to < from) {
    throw EError(platform::FormatText("Неверный интервал строк: %d - %d"_1251, from, to));
  }

  TBaseList positions(4);
  ColumnListFromValue(Param(params, 1).Get(), positions);
  const platform::TVariant value = Param(params, 2);
  for (uint32_t i = 0; i < positions.GetCount(); ++i) {
    TColumn& column = Table->ColumnAt(positions.GetInt(i));
    for (int32_t line = from; line <= to; ++line) SetVariant(*Table, line - 1, column, value.Get());
  }
}

void TMyObject::GetValue(SAFEARRAY* params, platform::TVariant& result) {
  const int32_t line = ExistingLineFromValue(Param(params, 0).Get(), CurrentLine);
  const TColumn* column = ColumnFromValue(Param(params, 1).Get());
  GetVariant(*Table, line - 1, *column, result.Out());
}

void TMyObject::Set(SAFEARRAY* params) {
  if (CurrentLine == 0) RaiseNoCurrentLine();
  // A cursor of -2 or one past the last line names no line of the table.
  const int32_t line = ExistingLineFromValue(Integer(CurrentLine).Get(), 0);
  TBaseList positions(4);
  ColumnListFromValue(Param(params, 0).Get(), positions);
  const platform::TVariant value = Param(params, 1);
  for (uint32_t i = 0; i < positions.GetCount(); ++i)
    SetVariant(*Table, line - 1, Table->ColumnAt(positions.GetInt(i)), value.Get());
}

void TMyObject::Get(SAFEARRAY* params, platform::TVariant& result) {
  if (CurrentLine == 0) RaiseNoCurrentLine();
  const int32_t line = ExistingLineFromValue(Integer(CurrentLine).Get(), 0);
  const TColumn* column = ColumnFromValue(Param(params, 0).Get());
  GetVariant(*Table, line - 1, *column, result.Out());
}

}  // namespace morvanix
