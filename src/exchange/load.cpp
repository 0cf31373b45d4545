// Load / Загрузить: the source by its host type, and the copies from host value tables, queries
// and value lists. Each line then costs only the value library's calls.

#include "exchange/load.h"

#include <string>
#include <vector>

#include "bridge/host_value_bridge.h"
#include "columns/column_list.h"
#include "columns/column_type.h"
#include "exchange/column_transfer.h"
#include "exchange/exchange_members.h"
#include "exchange/member_arguments.h"
#include "extension/column_followers.h"
#include "extension/my_object.h"
#include "host/collection_readers.h"
#include "host/host_probe.h"
#include "host/late_bound_call.h"
#include "platform/error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/variant_convert.h"
#include "platform/wide_text.h"
#include "table/cell_conversion.h"
#include "table/table_registry.h"
#include "table/table_stream.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

constexpr std::string_view kStartOfQuery = "вНачалоВыборки"_1251;

// A cell of a host value table. The host hands out a read-only reference; the cell conversions
// take a writable pointer but only read the value.
CValue* HostCell(IDispatch* table, int32_t row, int32_t column) {
  return const_cast<CValue*>(HostTableGetValue(table, row, column));
}

void LoadFromFile(TMyObject& object, const std::string& name) {
  if (!platform::FileExists(name))
    throw EError(platform::FormatText("Файл для загрузки не найден: %s"_1251, name));
  // Refused and opened before anything is emptied: a table that cannot be loaded into (a subset,
  // whose columns are its owner's, or a totals table) and a file that cannot be read leave the
  // object as it was.
  RequireLoadTarget(*object.GetTable());
  platform::TFileStream stream(name, platform::TFileMode::OpenRead);
  object.ResetObject();
  // The loaded columns are the properties of this object and of every one sharing the columns
  // (the subsets' objects), found after the load: a cell cleared may have let one go.
  auto registerProperties = [&] {
    object.RegisterAllColumnProperties();
    TColumnFollowers(object).Loaded();
  };
  try {
    LoadFromStream(*object.GetTable(), stream);
  } catch (...) {
    registerProperties();
    throw;
  }
  registerProperties();
}

// The live table a number names. Raises "Числовым параметром должна указываеться существующая
// таблица" for any number that is not the identity of a live table.
const TValueTable& TableOfIdentity(const VARIANT& value) {
  const std::string_view message =
      "Числовым параметром должна указываеться существующая таблица"_1251;
  int32_t id = 0;
  try {
    id = platform::VariantToInt(value);
  } catch (const EError&) {
    throw EError(message);
  }
  const TValueTable* table = id > 0 ? TableById(static_cast<uint32_t>(id)) : nullptr;
  if (table == nullptr) throw EError(message);
  return *table;
}

}  // namespace

void LoadFromHostTable(TMyObject& object, IDispatch* source, std::string_view cols,
                       bool emptiesFirst) {
  const int32_t lines = ReadHostCount(source, "КоличествоСтрок"_1251);
  TColumnList entries;
  ResolveColumnList(cols, ReadHostColumnNames(source, "КоличествоКолонок"_1251), entries);
  TypeUntypedEntries(object, entries, emptiesFirst, [&](const TStrCol& entry) {
    if (lines == 0) return static_cast<uint8_t>(COLUMN_OBJECT);
    return ColumnTypeFromHostCode(
        HostValueTypeCode(HostTableGetValue(source, 0, entry.ExistingIndex)));
  });
  ReadyTargetColumns(object, entries, emptiesFirst);

  TValueTable& table = *object.GetTable();
  const std::vector<TColumn*> targets = TargetColumns(table, entries);
  for (int32_t row = 0; row < lines; ++row) {
    const int32_t line = table.AddLine();
    for (int32_t i = 0; i < entries.Count(); ++i) {
      SetHostValue(table, line, *targets[static_cast<size_t>(i)],
                   HostCell(source, row, entries.Entry(i).ExistingIndex));
    }
  }
}

void LoadFromQuery(TMyObject& object, IDispatch* source, std::string_view cols,
                   bool emptiesFirst) {
  THostValue value = HostValueCreate();
  std::vector<std::string> names;
  const int32_t fieldCount = HostObjectPropCount(source);
  for (int32_t i = 0; i < fieldCount; ++i) names.push_back(HostObjectPropName(source, i));
  TColumnList entries;
  ResolveColumnList(cols, names, entries);
  bool started = false;
  TypeUntypedEntries(object, entries, emptiesFirst, [&](const TStrCol& entry) {
    if (!started) CallHostMethod(source, kStartOfQuery);
    started = true;
    HostObjectGetProp(source, entry.ExistingIndex, value.Get());
    return ColumnTypeFromHostCode(HostValueTypeCode(value.Get()));
  });
  ReadyTargetColumns(object, entries, emptiesFirst);

  TValueTable& table = *object.GetTable();
  const std::vector<TColumn*> targets = TargetColumns(table, entries);
  CallHostMethod(source, kStartOfQuery);
  while (platform::VariantToInt(CallHostMethod(source, "Группировка"_1251).Get()) == 1) {
    const int32_t line = table.AddLine();
    for (int32_t i = 0; i < entries.Count(); ++i) {
      HostObjectGetProp(source, entries.Entry(i).ExistingIndex, value.Get());
      SetHostValue(table, line, *targets[static_cast<size_t>(i)], value.Get());
    }
  }
}

void LoadFromValueList(TMyObject& object, IDispatch* source, std::string_view cols,
                       bool emptiesFirst) {
  THostValue index = HostValueCreate();
  THostValue presentation = HostValueCreate();
  THostValue value = HostValueCreate();
  CValue* arguments[] = {index.Get(), presentation.Get()};
  const int32_t size = ReadHostCount(source, "РазмерСписка"_1251);
  const int32_t method = HostObjectFindMethod(source, "ПолучитьЗначение"_1251);
  // Element i's value into value, its presentation into presentation.
  auto readElement = [&](int32_t i) {
    HostValueSetInteger(index.Get(), i);
    HostObjectCallFunc(source, method, value.Get(), arguments);
  };

  TColumnList entries;
  ResolveColumnList(cols, {std::string("Значение"_1251), std::string("Представление"_1251)},
                    entries);
  TypeUntypedEntries(object, entries, emptiesFirst, [&](const TStrCol& entry) {
    if (entry.ExistingIndex == 1) return static_cast<uint8_t>(COLUMN_STRING);
    if (size == 0) return static_cast<uint8_t>(COLUMN_OBJECT);
    readElement(1);
    return ColumnTypeFromHostCode(HostValueTypeCode(value.Get()));
  });
  ReadyTargetColumns(object, entries, emptiesFirst);

  TValueTable& table = *object.GetTable();
  const std::vector<TColumn*> targets = TargetColumns(table, entries);
  for (int32_t i = 1; i <= size; ++i) {
    readElement(i);
    const int32_t line = table.AddLine();
    for (int32_t e = 0; e < entries.Count(); ++e) {
      CValue* cell = entries.Entry(e).ExistingIndex == 0 ? value.Get() : presentation.Get();
      SetHostValue(table, line, *targets[static_cast<size_t>(e)], cell);
    }
  }
}

namespace exchange_members {

void Load(TMyObject& object, SAFEARRAY* params) {
  const platform::TVariant source = Param(params, 0);
  std::string kind;
  HostTypeOf(source.Get(), &kind);
  IDispatch* dispatch = source.Type() == VT_DISPATCH ? source.Get().pdispVal : nullptr;

  // With flag 0 the object is emptied only once the column list and the columns it needs have
  // passed every check (a file replaces everything once it is open).
  if (kind == "Число"_1251) {
    const TValueTable& table = TableOfIdentity(source.Get());
    const std::string cols = ColumnListParam(params, 1);
    LoadFromTable(object, table, cols, EmptiesFirstInto(object, params, 2));
  } else if (kind == "Строка"_1251) {
    LoadFromFile(object, platform::BstrToText(source.Get().bstrVal));
  } else if (kind == host_type::kValueTable || kind == host_type::kQuery ||
             kind == host_type::kValueList) {
    const std::string cols = ColumnListParam(params, 1);
    const bool emptiesFirst = EmptiesFirstInto(object, params, 2);
    if (kind == host_type::kValueTable) {
      LoadFromHostTable(object, dispatch, cols, emptiesFirst);
    } else if (kind == "Запрос"_1251) {
      LoadFromQuery(object, dispatch, cols, emptiesFirst);
    } else {
      LoadFromValueList(object, dispatch, cols, emptiesFirst);
    }
  } else if (kind == host_type::kTableObject) {
    // Taken before anything is emptied: the source may be this very object.
    const TValueTable& table = *object.ObjectFromHostObject(dispatch)->GetTable();
    const std::string cols = ColumnListParam(params, 1);
    LoadFromTable(object, table, cols, EmptiesFirstInto(object, params, 2));
  } else {
    throw EError(
        platform::FormatText("Попытка загрузить таблицу из неподдерживаемого типа: %s"_1251, kind));
  }
}

}  // namespace exchange_members

}  // namespace morvanix
