// Column properties: every column of the table is a property of the object under the column's
// name, reading and writing the column's cell at the current line. The objects that share the
// columns follow every change of them (column_followers.h). A property still refers to its
// column through the column's identity among the live columns, kept in the property's tag, so
// that a property left behind (a follower that had no room to follow) finds its column missing
// instead of touching it.

#include <cstdint>
#include <string>
#include <unordered_set>

#include "extension/my_object.h"
#include "host/member_registry.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/column_changes.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

void* TagOf(const TColumn& column) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(column.Id()));
}

uint32_t ColumnIdOf(const TProp& property) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(property.Tag));
}

// The column of property when it is still one of table's columns; else raises the message of an
// unknown column with the property's name.
TColumn& PropertyColumn(const TProp& property, const TValueTable& table) {
  TColumn* column = ColumnById(ColumnIdOf(property));
  if (column != nullptr) {
    const int32_t listed = table.ColumnNames().IndexOf(column->Name);
    if (listed >= 0 && table.ColumnNames().Object(listed) == column) return *column;
  }
  throw EError(std::string("Неверное имя колонки: "_1251) + property.RussianName);
}

// A property's column as last found in a table, valid while no column has changed since.
struct TFoundColumn {
  TColumnsStamp FoundWhen;
  TColumn* Column = nullptr;

  TColumn& In(const TProp& property, const TValueTable& table) {
    if (FoundWhen.Holds(table.Id())) return *Column;
    Column = &PropertyColumn(property, table);
    FoundWhen.Take(table.Id());
    return *Column;
  }
};

// True when property is a column property whose column is no longer one of table's.
bool IsStaleColumnProperty(const TProp& property, const TValueTable& table) {
  if (property.Tag == nullptr) return false;  // not a column property (LineNum)
  try {
    PropertyColumn(property, table);
    return false;
  } catch (const EError&) {
    return true;
  }
}

// A property under name whose column is gone is removed, so that a new column may take the name.
void DropStaleColumnProperty(TMyObject& object, const TValueTable& table, std::string_view name) {
  const TPropertyRegistry* properties = object.Properties();
  const int32_t index = properties->Find(name);
  if (index < 0 || !IsStaleColumnProperty(properties->RecordAt(index), table)) return;
  const std::string entry = properties->NameAt(index);
  object.RemoveProperty(entry);
}

// The cell of the property's column at the current line, read and written through variants.
void ReadColumnProperty(const TMyObject& object, const TProp& property, TFoundColumn& found,
                        platform::TVariant& value) {
  const TValueTable& table = *object.GetTable();
  const TColumn& column = found.In(property, table);
  if (object.GetCurrentLine() < 1)
    throw EError(std::string("Не выбрана строка при чтении атрибута "_1251) + column.Name);
  GetVariant(table, object.GetCurrentLine() - 1, column, value.Out());
}

// The host's value is written as it comes: the cell conversions only read it.
void WriteColumnProperty(const TMyObject& object, const TProp& property, TFoundColumn& found,
                         const VARIANT& value) {
  TValueTable& table = *object.GetTable();
  TColumn& column = found.In(property, table);
  if (object.GetCurrentLine() <= 0)
    throw EError(std::string("Не выбрана строка при записи атрибута "_1251) + column.Name);
  SetVariant(table, object.GetCurrentLine() - 1, column, value);
}

}  // namespace

void TMyObject::RegisterColumnProperty(TColumn* column) {
  DropStaleColumnProperty(*this, *Table, column->Name);
  AddProperty(
      {}, column->Name, true,
      [this, found = TFoundColumn()](TProp& property, const VARIANT& value) mutable {
        WriteColumnProperty(*this, property, found, value);
      },
      [this, found = TFoundColumn()](TProp& property, platform::TVariant& value) mutable {
        ReadColumnProperty(*this, property, found, value);
      },
      TagOf(*column));
}

void TMyObject::RemoveColumnProperty(TColumn* column) {
  const TPropertyRegistry* properties = Properties();
  if (properties == nullptr) return;
  const void* tag = TagOf(*column);
  // Under the column's name as a rule; the property of a column just renamed is still under the
  // old name, which only the walk below finds.
  const int32_t named = properties->Find(column->Name);
  if (named >= 0 && properties->RecordAt(named).Tag == tag) {
    RemoveProperty(column->Name);
    return;
  }
  for (int32_t i = 0; i < properties->Count(); ++i) {
    if (properties->RecordAt(i).Tag != tag) continue;
    // The name is copied: removal frees the record that holds it.
    const std::string name = properties->NameAt(i);
    RemoveProperty(name);
    return;
  }
}

void TMyObject::RemoveAllColumnProperties() {
  std::unordered_set<const void*> tags;
  tags.reserve(static_cast<size_t>(Table->ColumnCount()));
  for (int32_t i = 0; i < Table->ColumnCount(); ++i) tags.insert(TagOf(Table->ColumnAt(i)));
  RemovePropertiesWhere([&](const TProp& property) { return tags.count(property.Tag) != 0; });
}

void TMyObject::RegisterColumnPropertyIfFree(TColumn* column) {
  DropStaleColumnProperty(*this, *Table, column->Name);
  // A name taken by another member leaves the column without a property of its own.
  if (Properties()->Find(column->Name) >= 0) return;
  RegisterColumnProperty(column);
}

void TMyObject::RegisterAllColumnProperties() {
  for (int32_t i = 0; i < Table->ColumnCount(); ++i)
    RegisterColumnPropertyIfFree(&Table->ColumnAt(i));
}

}  // namespace morvanix
