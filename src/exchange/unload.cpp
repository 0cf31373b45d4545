// Unload / Выгрузить: the destination named or given, and the copies into host value tables and
// value lists. Destination column names are resolved once per call; each line then costs only the
// value library's calls.

#include "exchange/unload.h"

#include <string>
#include <vector>

#include "bridge/host_value_bridge.h"
#include "columns/column_list.h"
#include "exchange/column_transfer.h"
#include "exchange/exchange_members.h"
#include "exchange/member_arguments.h"
#include "exchange/table_file.h"
#include "extension/my_object.h"
#include "host/collection_readers.h"
#include "host/host_probe.h"
#include "host/late_bound_call.h"
#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/wide_text.h"
#include "storage/name_map.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// The source column of each entry (at its ExistingIndex), resolved once for a copy.
std::vector<TColumn*> SourceColumns(const TValueTable& table, const TColumnList& entries) {
  // The pointers are borrowed and stand in entry order, so sources[i] belongs to Entry(i); no
  // column may be deleted while a copy uses them.
  std::vector<TColumn*> columns;
  columns.reserve(static_cast<size_t>(entries.Count()));
  for (int32_t i = 0; i < entries.Count(); ++i)
    columns.push_back(&table.ColumnAt(entries.Entry(i).ExistingIndex));
  return columns;
}

// text without the bytes 0..32 at both ends.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<uint8_t>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<uint8_t>(text.back()) <= ' ') text.remove_suffix(1);
  // The view still points into the caller's characters and must not outlive them; text of blanks
  // alone comes out empty.
  return text;
}

// Compares the bytes exactly, so text must already be trimmed and in lower case, as Unload's word
// is.
bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words)
    if (text == word) return true;
  return false;
}

// "CreateObject"(typeName) on the host's application context. Raises "Не удалось создать объект "
// + typeName when the host answers no object.
platform::TVariant CreateHostObject(TMyObject& object, std::string_view typeName) {
  // Kept in a local because the call below uses its raw pointer, which has to stay valid until the
  // call returns.
  platform::TVariant context = object.HostContext();
  platform::TVariant argument(typeName);
  platform::TVariant created =
      CallHostMethod(context.Get().pdispVal, "CreateObject"_1251, argument.Ptr(), 1);
  // Both tests are needed: a variant can have the object type and still carry a null pointer, and
  // Unload passes pdispVal on without checking it.
  if (created.Type() != VT_DISPATCH || created.Get().pdispVal == nullptr)
    throw EError("Не удалось создать объект "_1251.data() + std::string(typeName));
  return created;
}

// The role of each of at most two entries, kept in its TargetIndex: 0 the element's value, 1 its
// presentation. An alias "значение" or "представление" (in any case) names its role; an entry
// without one takes its own position in the list, unless the other entry names that role, and
// then the role left.
void AssignValueListRoles(TColumnList& entries) {
  int32_t named[2] = {-1, -1};
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const std::string alias = platform::LowerText(entries.Entry(i).Alias);
    named[i] = alias == "значение"_1251 ? 0 : alias == "представление"_1251 ? 1 : -1;
  }
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const int32_t other = entries.Count() == 2 ? named[1 - i] : -1;
    int32_t role = named[i];
    if (role < 0) role = other == i ? 1 - i : i;
    entries.Entry(i).TargetIndex = role;
  }
}

}  // namespace

void UnloadToHostTable(TMyObject& object, IDispatch* destination, std::string_view cols,
                       bool emptiesFirst) {
  const TValueTable& table = *object.GetTable();
  TColumnList entries;
  ResolveColumnList(cols, ColumnNamesInOrder(table), entries);
  if (emptiesFirst) CallHostMethod(destination, "Clear"_1251);

  // The destination's columns, found without regard to case (the first of equal names); missing
  // ones are added.
  TNameMap destinationColumns;
  int32_t destinationCount = 0;
  for (const std::string& name : ReadHostColumnNames(destination, "ColumnCount"_1251))
    destinationColumns.FindOrAdd(name, destinationCount++);
  for (int32_t i = 0; i < entries.Count(); ++i) {
    TStrCol& entry = entries.Entry(i);
    const int32_t* position = destinationColumns.Find(entry.Alias);
    if (position == nullptr) {
      platform::TVariant name{std::string_view(entry.Alias)};
      CallHostMethod(destination, "NewColumn"_1251, name.Ptr(), 1);
      position = &destinationColumns.FindOrAdd(entry.Alias, destinationCount++);
    }
    entry.TargetIndex = *position;
  }

  const int32_t base = ReadHostCount(destination, "LinesCnt"_1251);
  const std::vector<TColumn*> sources = SourceColumns(table, entries);
  THostValue value = HostValueCreate();
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    HostTableNewRow(destination, -1);
    for (int32_t i = 0; i < entries.Count(); ++i) {
      GetHostValue(table, line, *sources[static_cast<size_t>(i)], value.Get());
      HostTableSetValue(destination, base + line, entries.Entry(i).TargetIndex, value.Get());
    }
  }
}

void UnloadToValueList(TMyObject& object, IDispatch* destination, std::string_view cols,
                       bool emptiesFirst) {
  const int32_t method = HostObjectFindMethod(destination, "ДобавитьЗначение"_1251);
  const TValueTable& table = *object.GetTable();
  TColumnList entries;
  ResolveColumnList(cols, ColumnNamesInOrder(table), entries);
  if (entries.Count() > 2) {
    throw EError(platform::FormatText(
        "Невозможно загрузить в СписокЗначений колонок больше чем две (выгружаются: %s)"_1251,
        cols));
  }
  AssignValueListRoles(entries);
  if (emptiesFirst) CallHostMethod(destination, "RemoveAll"_1251);

  const std::vector<TColumn*> sources = SourceColumns(table, entries);
  // Not reset between lines: a role no entry fills keeps its start value (0, or empty).
  THostValue value = HostValueCreate();
  THostValue presentation = HostValueCreate();
  HostValueSetInteger(value.Get(), 0);
  CValue* arguments[] = {value.Get(), presentation.Get()};
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    for (int32_t i = 0; i < entries.Count(); ++i) {
      CValue* holder = entries.Entry(i).TargetIndex == 0 ? value.Get() : presentation.Get();
      GetHostValue(table, line, *sources[static_cast<size_t>(i)], holder);
    }
    HostObjectCallProc(destination, method, arguments);
  }
}

namespace exchange_members {

void Unload(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  platform::TVariant destination = Param(params, 0);
  // A string names a keyword or a file. An object is asked only what tells apart the three kinds
  // written to; any other destination gets a new value table.
  std::string_view kind = HostObjectKindAmong(
      destination.Get(), {host_type::kTableObject, host_type::kValueList, host_type::kValueTable});

  if (destination.Type() == VT_BSTR) {
    const std::string name = platform::BstrToText(destination.Get().bstrVal);
    const std::string word = platform::LowerText(Trimmed(name));
    const std::string tableObjectWord =
        platform::LowerText("AddIn."_1251.data() + object.GetExtensionName());
    if (IsOneOf(word, {"списокзначений"_1251, "valuelist"_1251, "сз"_1251})) {
      destination = CreateHostObject(object, host_type::kValueList);
      kind = host_type::kValueList;
    } else if (IsOneOf(word, {"таблицазначений"_1251, "valuetable"_1251, "тз"_1251, ""})) {
      destination = CreateHostObject(object, host_type::kValueTable);
      kind = host_type::kValueTable;
    } else if (word == tableObjectWord) {
      destination = CreateHostObject(object, word);
      kind = host_type::kTableObject;
    } else {
      // A file name, taken as it is.
      SaveTableFile(*object.GetTable(), name);
      result = platform::TVariant(1);
      return;
    }
  }

  // The destination is emptied only once the column list has passed every check.
  if (kind == host_type::kValueList) {
    const std::string cols = ColumnListParam(params, 1);
    UnloadToValueList(object, destination.Get().pdispVal, cols, EmptiesFirst(params, 2));
  } else if (kind == host_type::kTableObject) {
    TMyObject* target = object.ObjectFromHostObject(destination.Get().pdispVal);
    const std::string cols = ColumnListParam(params, 1);
    LoadFromTable(*target, *object.GetTable(), cols, EmptiesFirstInto(*target, params, 2));
  } else {
    if (kind != host_type::kValueTable) destination = CreateHostObject(object, host_type::kValueTable);
    const std::string cols = ColumnListParam(params, 1);
    UnloadToHostTable(object, destination.Get().pdispVal, cols, EmptiesFirst(params, 2));
  }
  result = destination;
}

}  // namespace exchange_members

}  // namespace morvanix
