#include "exchange/column_transfer.h"

#include "columns/column_list.h"
#include "columns/column_type.h"
#include "extension/column_followers.h"
#include "extension/my_object.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

std::vector<std::string> ColumnNamesInOrder(const TValueTable& table) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(table.ColumnCount()));
  for (int32_t i = 0; i < table.ColumnCount(); ++i) names.push_back(table.ColumnAt(i).Name);
  return names;
}

uint8_t ColumnTypeFromHostCode(uint16_t typeCode) {
  switch (typeCode) {
    case 1:
      return COLUMN_NUMBER;
    case 3:
      return COLUMN_DATE;
    default:
      return COLUMN_OBJECT;
  }
}

uint8_t ExistingColumnType(const TMyObject& object, std::string_view alias) {
  const TValueTable& table = *object.GetTable();
  const int32_t position = table.FindColumn(alias);
  return position < 0 ? kNoColumnType : table.ColumnAt(position).ColumnType;
}

void PrepareTargetColumns(TMyObject& object, TColumnList& entries) {
  TValueTable& table = *object.GetTable();
  const TColumnFollowers followers(object);
  for (int32_t i = 0; i < entries.Count(); ++i) {
    TStrCol& entry = entries.Entry(i);
    const int32_t position = table.FindColumn(entry.Alias);
    if (position < 0) {
      entry.TargetIndex = table.AddColumn(entry.Alias, entry.ColumnType);
      TColumn& column = table.ColumnAt(entry.TargetIndex);
      followers.Added(column);
      object.RegisterColumnProperty(&column);
      continue;
    }
    entry.TargetIndex = position;
    const uint8_t existing = table.ColumnAt(position).ColumnType;
    if (existing != entry.ColumnType) {
      throw EError(platform::FormatText(
          "Для колонки %s не совпадают типы, существующий = %s, загружаемый = %s"_1251, entry.Alias,
          ColumnTypeName(existing), ColumnTypeName(entry.ColumnType)));
    }
  }
}

std::vector<TColumn*> TargetColumns(const TValueTable& table, const TColumnList& entries) {
  std::vector<TColumn*> columns;
  columns.reserve(static_cast<size_t>(entries.Count()));
  for (int32_t i = 0; i < entries.Count(); ++i)
    columns.push_back(&table.ColumnAt(entries.Entry(i).TargetIndex));
  return columns;
}

void LoadFromTable(TMyObject& object, const TValueTable& source, std::string_view cols) {
  TColumnList entries;
  ResolveColumnList(cols, ColumnNamesInOrder(source), entries);
  for (int32_t i = 0; i < entries.Count(); ++i) {
    TStrCol& entry = entries.Entry(i);
    if (entry.ColumnType != kNoColumnType) continue;
    entry.ColumnType = ExistingColumnType(object, entry.Alias);
    if (entry.ColumnType == kNoColumnType)
      entry.ColumnType = source.ColumnAt(entry.ExistingIndex).ColumnType;
  }
  PrepareTargetColumns(object, entries);

  TValueTable& table = *object.GetTable();
  const int32_t count = source.LineCount();
  for (int32_t line = 0; line < count; ++line) table.AddLineFrom(source, line, entries);
}

}  // namespace morvanix
