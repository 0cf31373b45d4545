#include "exchange/column_transfer.h"

#include "columns/column_list.h"
#include "columns/column_type.h"
#include "extension/column_followers.h"
#include "extension/my_object.h"
#include "host/member_registry.h"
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

void TypeUntypedEntries(const TMyObject& object, TColumnList& entries, bool emptiesFirst,
                        const std::function<uint8_t(const TStrCol&)>& found) {
  for (int32_t i = 0; i < entries.Count(); ++i) {
    TStrCol& entry = entries.Entry(i);
    if (entry.ColumnType != kNoColumnType) continue;
    if (!emptiesFirst) entry.ColumnType = ExistingColumnType(object, entry.Alias);
    if (entry.ColumnType == kNoColumnType) entry.ColumnType = found(entry);
  }
}

void CheckTargetColumns(const TMyObject& object, const TColumnList& entries, bool emptiesFirst) {
  const TValueTable& table = *object.GetTable();
  const TPropertyRegistry& properties = *object.Properties();
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const TStrCol& entry = entries.Entry(i);
    const int32_t position = emptiesFirst ? -1 : table.FindColumn(entry.Alias);
    if (position >= 0) {
      const uint8_t existing = table.ColumnAt(position).ColumnType;
      if (existing != entry.ColumnType) {
        throw EError(platform::FormatText(
            "Для колонки %s не совпадают типы, существующий = %s, загружаемый = %s"_1251,
            entry.Alias, ColumnTypeName(existing), ColumnTypeName(entry.ColumnType)));
      }
      continue;
    }
    TValueTable::RequireColumnName(entry.Alias);
    // A column property under the name is one whose column is gone (or goes with the emptying),
    // which the new column's property replaces; any other member keeps its name.
    const int32_t named = properties.Find(entry.Alias);
    if (named >= 0 && properties.RecordAt(named).Tag == nullptr)
      throw EError(std::string(PropertyRegistryMessages().Duplicate) + entry.Alias);
  }
}

void PrepareTargetColumns(TMyObject& object, TColumnList& entries) {
  CheckTargetColumns(object, entries, false);
  TValueTable& table = *object.GetTable();
  const TColumnFollowers followers(object);
  for (int32_t i = 0; i < entries.Count(); ++i) {
    TStrCol& entry = entries.Entry(i);
    entry.TargetIndex = table.FindColumn(entry.Alias);
    if (entry.TargetIndex >= 0) continue;
    entry.TargetIndex = table.AddColumn(entry.Alias, entry.ColumnType);
    TColumn& column = table.ColumnAt(entry.TargetIndex);
    followers.Added(column);
    object.RegisterColumnProperty(&column);
  }
}

void ReadyTargetColumns(TMyObject& object, TColumnList& entries, bool emptiesFirst) {
  CheckTargetColumns(object, entries, emptiesFirst);
  if (emptiesFirst) object.ResetObject();
  PrepareTargetColumns(object, entries);
}

// Call after PrepareTargetColumns: TargetIndex starts at 0, so an unprepared entry would silently
// pick the first column.
std::vector<TColumn*> TargetColumns(const TValueTable& table, const TColumnList& entries) {
  std::vector<TColumn*> columns;
  columns.reserve(static_cast<size_t>(entries.Count()));
  for (int32_t i = 0; i < entries.Count(); ++i)
    columns.push_back(&table.ColumnAt(entries.Entry(i).TargetIndex));
  return columns;
}

void LoadFromTable(TMyObject& object, const TValueTable& source, std::string_view cols,
                   bool emptiesFirst) {
  TColumnList entries;
  ResolveColumnList(cols, ColumnNamesInOrder(source), entries);
  TypeUntypedEntries(object, entries, emptiesFirst, [&](const TStrCol& entry) {
    return source.ColumnAt(entry.ExistingIndex).ColumnType;
  });
  TValueTable& table = *object.GetTable();
  if (emptiesFirst && source.DataOwner() == &table) {
    // Emptying the table empties what the source shows: nothing is left to copy.
    CheckTargetColumns(object, entries, true);
    object.ResetObject();
    return;
  }
  ReadyTargetColumns(object, entries, emptiesFirst);

  const int32_t count = source.LineCount();
  for (int32_t line = 0; line < count; ++line) table.AddLineFrom(source, line, entries);
}

}  // namespace morvanix
