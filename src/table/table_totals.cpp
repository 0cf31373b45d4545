#include "table/table_totals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "storage/base_list.h"
#include "table/column.h"
#include "table/totals_groups.h"
#include "table/value_conversions.h"
#include "table/value_manager.h"
#include "table/value_table.h"
#include "table/watched_double_sums.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// The number an object cell's value stands for.
long double ObjectNumber(const TColumn& column, int32_t row) {
  return ValueManager().AsNumber(
      ObjectCellValue(static_cast<uint32_t>(column.GetInt(static_cast<uint32_t>(row)))));
}

// The number of an object cell's value as a double, read by the cell's Id.
double ObjectCellNumber(TManagerVal& values, uint32_t cell) {
  double number = 0;
  if (!values.NumberById(cell, number)) ObjectCellValue(cell);  // raises for an unknown Id
  return number;
}

[[noreturn]] void RaiseBadRow() { throw EError("Неправильный индекс списка"_1251); }

void CheckDistinct(const TBaseList& groups, const TBaseList& totals) {
  std::vector<int32_t> all;
  for (uint32_t i = 0; i < groups.GetCount(); ++i) all.push_back(groups.GetInt(i));
  for (uint32_t i = 0; i < totals.GetCount(); ++i) all.push_back(totals.GetInt(i));
  std::sort(all.begin(), all.end());
  // Sorting brings repeats together: groups 2, 0 with totals 2 become 0, 2, 2, and the adjacent
  // pair raises.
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
    // Keys from fixed and from source are compared byte for byte in one buffer, so cells must have
    // the same size, offset and meaning on both sides.
    if (columns[i]->ColumnType != groupColumns[i]->ColumnType)
      throw EError(
          std::string(
              "Тип колонки фиксированного множества не совпадает с типом колонки группы: "_1251) +
          names[i]);
  }
  return columns;
}

// The lines of one Totals call in the form the sums read: the storage row of each source line and
// the group it falls into (every line in group 0 when there are no group columns).
class TSummedLines {
 public:
  TSummedLines(const TValueTable& source, const TLineGroups* groups)
      : Rows(source.Lines().Data()),
        Count(source.LineCount()),
        GroupOfLine(groups != nullptr ? groups->Ordinals() : nullptr) {}

  // sums[group] := add(sums[group], cell) for each line's cell of column, in line order; T is
  // the cell's type. A row outside column raises "Неправильный индекс списка".
  template <class T, class TSum, class TAdd>
  void Sum(const TColumn& column, std::vector<TSum>& sums, TAdd add) const {
    SumLines<T>(column, sums, add, 0, Count);
  }

  // Sum of the number cells of column added in double precision, when no addition rounds: the
  // sums then have the bits of extended precision's (TWatchedDoubleSums), at a fraction of its
  // cost. False, with sums partly added, after the first block of lines in which one rounded.
  bool SumExactly(const TColumn& column, std::vector<double>& sums) const {
    constexpr int32_t kBlockLines = 4096;
    TWatchedDoubleSums watched;
    auto add = [&](double sum, double cell) { return watched.Add(sum, cell); };
    for (int32_t first = 0; first < Count; first += kBlockLines) {
      SumLines<double>(column, sums, add, first, std::min(Count, first + kBlockLines));
      if (watched.AnyRounded()) return false;
    }
    return true;
  }

 private:
  // Sum over the lines first .. end - 1.
  template <class T, class TSum, class TAdd>
  void SumLines(const TColumn& column, std::vector<TSum>& sums, TAdd add, int32_t first,
                int32_t end) const {
    // The cells are read as what they are: a copy of their bytes into a double, in the 32-bit
    // build, went through two integer registers and the stack, and stalled each line.
    const T* cells = reinterpret_cast<const T*>(column.Data());
    const uint32_t cellCount = column.GetCount();
    for (int32_t line = first; line < end; ++line) {
      int32_t row;
      std::memcpy(&row, Rows + static_cast<size_t>(line) * sizeof row, sizeof row);
      if (static_cast<uint32_t>(row) >= cellCount) RaiseBadRow();
      const T cell = cells[row];
      TSum& sum = sums[GroupOfLine != nullptr ? static_cast<size_t>(GroupOfLine[line]) : 0];
      sum = add(sum, cell);
    }
  }

  const uint8_t* Rows;
  int32_t Count;
  const int32_t* GroupOfLine;  // null: one group
};

// Total column source's sums into target's cells of rows (one per group, in group order).
void SumColumn(const TColumn& source, TColumn& target, const std::vector<int32_t>& rows,
               const TSummedLines& lines) {
  const size_t groups = rows.size();
  switch (source.ColumnType) {
    case COLUMN_INT: {
      // 64 bits never wrap on a table's lines. An integer total keeps the column's type: a sum
      // it cannot hold is refused, never wrapped.
      std::vector<int64_t> sums(groups, 0);
      lines.Sum<int32_t>(source, sums, [](int64_t sum, int32_t cell) { return sum + cell; });
      for (size_t g = 0; g < groups; ++g)
        target.SetInt(static_cast<uint32_t>(rows[g]),
                      platform::TruncateToInt32(static_cast<double>(sums[g])));
      return;
    }
    case COLUMN_NUMBER: {
      // A sum past the largest double is refused as a write of an infinity is.
      std::vector<double> exact(groups, 0.0);
      if (lines.SumExactly(source, exact)) {
        for (size_t g = 0; g < groups; ++g)
          target.SetDouble(static_cast<uint32_t>(rows[g]), CheckedNumber(exact[g]));
        return;
      }
      std::vector<long double> sums(groups, 0.0L);
      lines.Sum<double>(source, sums, [](long double sum, double cell) { return sum + cell; });
      for (size_t g = 0; g < groups; ++g)
        target.SetDouble(static_cast<uint32_t>(rows[g]),
                         CheckedNumber(static_cast<double>(sums[g])));
      return;
    }
    case COLUMN_OBJECT: {
      std::vector<double> sums(groups, 0.0);
      TManagerVal& values = ValueManager();
      lines.Sum<uint32_t>(source, sums, [&](double sum, uint32_t cell) {
        return sum + ObjectCellNumber(values, cell);
      });
      // The sums' values, found or made in group order, up to a sum past the largest double,
      // which is refused as a write of an infinity is.
      const auto finite = static_cast<size_t>(
          std::find_if(sums.begin(), sums.end(), [](double sum) { return !std::isfinite(sum); }) -
          sums.begin());
      std::vector<TSearchObject*> totalValues(finite);
      values.FromNumbers(sums.data(), finite, totalValues.data());
      for (size_t g = 0; g < finite; ++g) {
        const auto row = static_cast<uint32_t>(rows[g]);
        target.ReleaseCell(row);
        target.SetInt(row, static_cast<int32_t>(ObjectCellOf(totalValues[g])));
      }
      if (finite < groups) CheckedNumber(sums[finite]);  // raises
      return;
    }
    default:
      throw EError("Неверный тип колонки для расчета итогов"_1251);
  }
}

// The result's group cells of rows (one per group, in group order) := the cells of each group's
// row in columns (source's or the fixed set's group columns); an object cell takes its own
// reference.
void FillGroupCells(TValueTable& result, const std::vector<int32_t>& rows,
                    const std::vector<TColumn*>& columns, const TLineGroups& groups) {
  for (size_t i = 0; i < columns.size(); ++i) {
    const TColumn& from = *columns[i];
    TColumn& cell = result.ColumnAt(static_cast<int32_t>(i));
    const auto size = static_cast<size_t>(cell.GetElementSize());
    for (size_t g = 0; g < rows.size(); ++g) {
      const auto row = static_cast<uint32_t>(rows[g]);
      const void* bytes = from.ItemPtr(static_cast<uint32_t>(groups.CellRow[g]));
      if (cell.ColumnType == COLUMN_OBJECT) {
        uint32_t id;
        std::memcpy(&id, bytes, sizeof(id));
        ValueManager().AddRef(ObjectCellValue(id));
        cell.ReleaseCell(row);
      }
      std::memcpy(cell.ItemPtr(row), bytes, size);
    }
  }
}

// Each result row's GroupRows list := the source rows of its group's lines, in line order.
void FillGroupRows(TValueTable& source, TValueTable& result, const std::vector<int32_t>& rows,
                   const TLineGroups* groups) {
  const int32_t lines = source.LineCount();
  if (groups == nullptr) {
    result.SetGroupRows(rows.front(), source.Lines().Data(), static_cast<uint32_t>(lines));
    return;
  }
  std::vector<uint8_t*> next(rows.size());
  for (size_t g = 0; g < rows.size(); ++g)
    next[g] = result.SetGroupRows(rows[g], nullptr, groups->LinesInGroup[g]);
  const uint8_t* sourceRows = source.Lines().Data();
  const int32_t* ordinals = groups->Ordinals();
  for (int32_t line = 0; line < lines; ++line) {
    uint8_t*& at = next[static_cast<size_t>(ordinals[line])];
    std::memcpy(at, sourceRows + static_cast<size_t>(line) * sizeof(int32_t), sizeof(int32_t));
    at += sizeof(int32_t);
  }
}

// Whether Totals gives lines at all: with groups only when source or fixed has lines.
bool GivesLines(const TValueTable& source, const std::vector<TColumn*>& groupColumns,
                const TValueTable* fixed) {
  if (groupColumns.empty()) return true;
  return fixed != nullptr ? fixed->LineCount() > 0 : source.LineCount() > 0;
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

    std::vector<TColumn*> fixedColumns;
    if (fixed != nullptr) fixedColumns = FixedGroupColumns(*fixed, groupColumns);
    TLineGroups lineGroups;
    if (!groupColumns.empty()) GroupLines(source, groupColumns, fixed, fixedColumns, lineGroups);
    const TLineGroups* grouped = groupColumns.empty() ? nullptr : &lineGroups;
    if (!GivesLines(source, groupColumns, fixed)) return result;

    const int32_t groupCount = grouped != nullptr ? lineGroups.Count : 1;
    const int32_t firstLine = result->AppendLines(groupCount);
    std::vector<int32_t> rows(static_cast<size_t>(groupCount));
    for (int32_t g = 0; g < groupCount; ++g)
      rows[static_cast<size_t>(g)] = result->RowOf(firstLine + g);
    if (grouped != nullptr)
      FillGroupCells(*result, rows, fixed != nullptr ? fixedColumns : groupColumns, lineGroups);
    FillGroupRows(source, *result, rows, grouped);

    const TSummedLines lines(source, grouped);
    const auto firstTotal = static_cast<int32_t>(groupColumns.size());
    for (size_t i = 0; i < totalColumns.size(); ++i)
      SumColumn(*totalColumns[i], result->ColumnAt(firstTotal + static_cast<int32_t>(i)), rows,
                lines);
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
      TManagerVal& values = ValueManager();
      for (uint32_t k = 0; k < rows.GetCount(); ++k)
        sum += ObjectCellNumber(values, static_cast<uint32_t>(column.GetInt(
                                            static_cast<uint32_t>(rows.GetInt(k)))));
      return sum;
    }
    default:
      throw EError("Недопустимый тип колонки для взятия итогов"_1251);
  }
}

double ColumnMaxMin(const TValueTable& table, const TColumn& column, bool wantMax) {
  const uint8_t type = column.ColumnType;
  // Tested before the line count, unlike in ColumnTotal, so a string column raises even when the
  // table has no lines. The second condition relies on COLUMN_DATE being the highest valid type
  // code.
  if (type == COLUMN_STRING || type > COLUMN_DATE)
    throw EError("Недопустимый тип колонки для получения максимума/минимума"_1251);
  // A long double holds each int32 and double exactly, so one comparison serves all the accepted
  // column types.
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
    // The negated test is not the same as value < answer: a NaN passes it too, so rewriting it
    // would change results for such readings.
    if (wantMax ? value > answer : !(value >= answer)) answer = value;
  }
  return static_cast<double>(answer);
}

}  // namespace morvanix
