#include "table/table_totals.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "storage/fixed_key_table.h"
#include "table/column.h"
#include "table/value_conversions.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// The number an object cell's value stands for.
long double ObjectNumber(const TColumn& column, int32_t row) {
  return ValueManager().AsNumber(
      ObjectCellValue(static_cast<uint32_t>(column.GetInt(static_cast<uint32_t>(row)))));
}

// The lines of one Totals call: the group columns of source, the grouping by exact key bytes, and
// the result's row of every group.
class TGrouping {
 public:
  TGrouping(TValueTable& result, std::vector<TColumn*> groupColumns)
      : Result(result),
        GroupColumns(std::move(groupColumns)),
        Groups(KeyLengthOf(GroupColumns)),
        Key(static_cast<size_t>(KeyLengthOf(GroupColumns))) {}

  // Fills Key from the group cells of storage row of the given columns (source's or a fixed
  // set's, in group order).
  void BuildKey(const std::vector<TColumn*>& columns, int32_t row) {
    size_t offset = 0;
    for (const TColumn* column : columns) {
      const auto size = static_cast<size_t>(column->GetElementSize());
      std::memcpy(Key.data() + offset, column->ItemPtr(static_cast<uint32_t>(row)), size);
      offset += size;
    }
  }

  // The result row of Key's group; when the group is new (added), a new result line, or -1 when
  // mayAdd is false.
  int32_t GroupRowOfKey(bool mayAdd, bool& added) {
    const int32_t ordinal = Groups.FindOrAdd(Key.data(), added);
    if (!added) return GroupRows[static_cast<size_t>(ordinal)];
    if (!mayAdd) return -1;
    GroupRows.push_back(AddGroupLine());
    return GroupRows.back();
  }

 private:
  static int32_t KeyLengthOf(const std::vector<TColumn*>& columns) {
    int32_t length = 0;
    for (const TColumn* column : columns) length += column->GetElementSize();
    return length;
  }

  // A new result line whose group cells hold Key's bytes; an object cell takes its own reference.
  int32_t AddGroupLine() {
    const int32_t row = Result.RowOf(Result.AddLine());
    size_t offset = 0;
    for (size_t i = 0; i < GroupColumns.size(); ++i) {
      TColumn& cell = Result.ColumnAt(static_cast<int32_t>(i));
      const auto size = static_cast<size_t>(cell.GetElementSize());
      if (cell.ColumnType == COLUMN_OBJECT) {
        uint32_t id;
        std::memcpy(&id, Key.data() + offset, sizeof(id));
        ValueManager().AddRef(ObjectCellValue(id));
        cell.ReleaseCell(static_cast<uint32_t>(row));
      }
      std::memcpy(cell.ItemPtr(static_cast<uint32_t>(row)), Key.data() + offset, size);
      offset += size;
    }
    return row;
  }

  TValueTable& Result;
  std::vector<TColumn*> GroupColumns;
  TFixedKeyTable Groups;
  std::vector<int32_t> GroupRows;  // group ordinal -> the result's storage row
  std::vector<uint8_t> Key;        // the key being looked up
};

void CheckDistinct(const TBaseList& groups, const TBaseList& totals) {
  std::vector<int32_t> all;
  for (uint32_t i = 0; i < groups.GetCount(); ++i) all.push_back(groups.GetInt(i));
  for (uint32_t i = 0; i < totals.GetCount(); ++i) all.push_back(totals.GetInt(i));
  std::sort(all.begin(), all.end());
  if (std::adjacent_find(all.begin(), all.end()) != all.end())
    throw EError("Дублирование колонок групп или итогов"_1251);
}

// The fixed set's group columns, found by the names of source's, of the same types.
std::vector<TColumn*> FixedGroupColumns(const TValueTable& fixed,
                                        const std::vector<TColumn*>& groupColumns) {
  std::vector<std::string> names;
  for (const TColumn* column : groupColumns) names.push_back(column->Name);
  std::vector<TColumn*> columns;
  fixed.ColumnsByNames(names, columns);
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i]->ColumnType != groupColumns[i]->ColumnType)
      throw EError(
          std::string(
              "Тип колонки фиксированного множества не совпадает с типом колонки группы: "_1251) +
          names[i]);
  }
  return columns;
}

// Steps of Totals that fill the result's lines and their GroupRows lists.
void GroupLines(TValueTable& source, TValueTable& result, const std::vector<TColumn*>& groupColumns,
                const TValueTable* fixed) {
  if (groupColumns.empty()) {
    const int32_t row = result.RowOf(result.AddLine());
    for (int32_t line = 0; line < source.LineCount(); ++line)
      result.AddToGroup(row, source.RowOf(line));
    return;
  }

  TGrouping grouping(result, groupColumns);
  bool added = false;
  if (fixed != nullptr) {
    const std::vector<TColumn*> fixedColumns = FixedGroupColumns(*fixed, groupColumns);
    for (int32_t line = 0; line < fixed->LineCount(); ++line) {
      grouping.BuildKey(fixedColumns, fixed->RowOf(line));
      grouping.GroupRowOfKey(true, added);
      if (!added) throw EError("Дублирование группы для обязательных итогов"_1251);
    }
  }
  for (int32_t line = 0; line < source.LineCount(); ++line) {
    const int32_t sourceRow = source.RowOf(line);
    grouping.BuildKey(groupColumns, sourceRow);
    const int32_t row = grouping.GroupRowOfKey(fixed == nullptr, added);
    if (row < 0) throw EError("Неверные группы итогов"_1251);
    result.AddToGroup(row, sourceRow);
  }
}

// The totals of one result row over the source rows summed into it.
void SumInto(TColumn& target, int32_t row, const TColumn& source, const TBaseList& rows) {
  const auto at = static_cast<uint32_t>(row);
  switch (source.ColumnType) {
    case COLUMN_INT:
      // An integer total keeps the column's type: a sum it cannot hold is refused, never wrapped.
      target.SetInt(at, platform::TruncateToInt32(
                            static_cast<double>(TBaseList::SumWideInts(source, &rows))));
      return;
    case COLUMN_NUMBER:
      // A sum past the largest double is refused as a write of an infinity is.
      target.SetDouble(at,
                       CheckedNumber(static_cast<double>(TBaseList::SumDoubles(source, &rows))));
      return;
    case COLUMN_OBJECT: {
      double sum = 0;
      for (uint32_t k = 0; k < rows.GetCount(); ++k)
        sum += static_cast<double>(ObjectNumber(source, rows.GetInt(k)));
      TSearchObject* value =
          ValueManager().FromVariant(platform::TVariant(CheckedNumber(sum)).Get());
      target.ReleaseCell(at);
      target.SetInt(at, static_cast<int32_t>(ObjectCellOf(value)));
      return;
    }
    default:
      throw EError("Неверный тип колонки для расчета итогов"_1251);
  }
}

}  // namespace

TValueTable* Totals(TValueTable& source, const TBaseList& groups, const TBaseList& totals,
                    const TValueTable* fixed) {
  CheckDistinct(groups, totals);
  std::vector<TColumn*> groupColumns;
  std::vector<TColumn*> totalColumns;
  source.ColumnsAt(groups, groupColumns);
  source.ColumnsAt(totals, totalColumns);

  TValueTable* result = TValueTable::CreateTotalsTable(&source);
  try {
    for (const TColumn* column : groupColumns) result->AddColumn(column->Name, column->ColumnType);
    for (const TColumn* column : totalColumns) result->AddColumn(column->Name, column->ColumnType);
    if (fixed != nullptr && groupColumns.empty())
      throw EError("Попытка получить итоги по фиксированному множеству, без указания групп"_1251);
    GroupLines(source, *result, groupColumns, fixed);

    const auto firstTotal = static_cast<int32_t>(groupColumns.size());
    for (int32_t line = 0; line < result->LineCount(); ++line) {
      const int32_t row = result->RowOf(line);
      const TBaseList& rows = result->GroupRowsOf(row);
      for (size_t i = 0; i < totalColumns.size(); ++i)
        SumInto(result->ColumnAt(firstTotal + static_cast<int32_t>(i)), row, *totalColumns[i],
                rows);
    }
  } catch (...) {
    result->Destroy();
    throw;
  }
  return result;
}

double ColumnTotal(const TValueTable& table, const TColumn& column, const TBaseList* lines) {
  if (table.LineCount() == 0) return 0;
  TBaseList rows(4);
  const int32_t count =
      lines != nullptr ? static_cast<int32_t>(lines->GetCount()) : table.LineCount();
  rows.SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t row = table.RowOf(lines != nullptr ? lines->GetInt(static_cast<uint32_t>(i)) : i);
    rows.Add(&row);
  }
  switch (column.ColumnType) {
    case COLUMN_INT:
    case COLUMN_DATE:
      return static_cast<double>(TBaseList::SumWideInts(column, &rows));
    case COLUMN_NUMBER:
      return static_cast<double>(TBaseList::SumDoubles(column, &rows));
    case COLUMN_OBJECT: {
      double sum = 0;
      for (uint32_t k = 0; k < rows.GetCount(); ++k)
        sum += static_cast<double>(ObjectNumber(column, rows.GetInt(k)));
      return sum;
    }
    default:
      throw EError("Недопустимый тип колонки для взятия итогов"_1251);
  }
}

double ColumnMaxMin(const TValueTable& table, const TColumn& column, bool wantMax) {
  const uint8_t type = column.ColumnType;
  if (type == COLUMN_STRING || type > COLUMN_DATE)
    throw EError("Недопустимый тип колонки для получения максимума/минимума"_1251);
  auto reading = [&](int32_t line) -> long double {
    const auto row = static_cast<uint32_t>(table.RowOf(line));
    if (type == COLUMN_NUMBER) return column.GetDouble(row);
    if (type == COLUMN_OBJECT) return ObjectNumber(column, static_cast<int32_t>(row));
    return column.GetInt(row);
  };
  if (table.LineCount() == 0) return 0;
  long double answer = reading(0);
  for (int32_t line = 1; line < table.LineCount(); ++line) {
    const long double value = reading(line);
    if (wantMax ? value > answer : !(value >= answer)) answer = value;
  }
  return static_cast<double>(answer);
}

}  // namespace morvanix
