#include "table/table_assign.h"

#include <cstring>
#include <vector>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "table/column.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// The storage row of every line of source, checked against the cells its columns have.
std::vector<uint32_t> CheckedRows(const TValueTable& source) {
  std::vector<uint32_t> rows(static_cast<size_t>(source.LineCount()));
  const int64_t storage = source.ColumnCount() > 0 ? source.ColumnAt(0).GetCount() : INT64_MAX;
  for (int32_t line = 0; line < source.LineCount(); ++line) {
    const int32_t row = source.RowOf(line);
    if (row < 0 || row >= storage) throw EError("Неправильный индекс списка"_1251);
    rows[static_cast<size_t>(line)] = static_cast<uint32_t>(row);
  }
  return rows;
}

// Copies the cells of source's rows into rows 0 .. rows.size() - 1 of target, which hold their
// initial values (the empty value holds no reference).
void CopyCells(const TColumn& source, const std::vector<uint32_t>& rows, TColumn& target) {
  const size_t size = static_cast<size_t>(source.GetElementSize());
  const uint8_t* from = source.Data();
  uint8_t* to = target.Data();
  for (size_t i = 0; i < rows.size(); ++i)
    std::memcpy(to + i * size, from + static_cast<size_t>(rows[i]) * size, size);
  if (source.ColumnType != COLUMN_OBJECT) return;
  TManagerVal& manager = ValueManager();
  for (uint32_t row = 0; row < rows.size(); ++row) {
    TSearchObject* value = FindObjectCellValue(static_cast<uint32_t>(target.GetInt(row)));
    if (value == nullptr || !value->IsLive()) {
      value = manager.EmptyValue();
      target.SetInt(row, static_cast<int32_t>(ObjectCellOf(value)));
    }
    manager.AddRef(value);
  }
}

}  // namespace

void Assign(TValueTable& table, const TValueTable& source) {
  if (!table.IsOwner() || table.Parent() != nullptr)
    throw EError("Метод Assign применим только для главных таблиц"_1251);
  if (source.DataOwner() == &table) {
    // Clearing table would take source's cells with it: copy through a table of its own.
    TValueTable* copy = TValueTable::Create();
    try {
      Assign(*copy, source);
      Assign(table, *copy);
    } catch (...) {
      copy->Destroy();
      throw;
    }
    copy->Destroy();
    return;
  }
  const std::vector<uint32_t> rows = CheckedRows(source);
  table.Clear();
  for (int32_t c = 0; c < source.ColumnCount(); ++c) {
    const TColumn& column = source.ColumnAt(c);
    table.AddColumn(column.Name, column.ColumnType);
  }
  table.AppendLines(source.LineCount());  // on a cleared table, line i is storage row i
  for (int32_t c = 0; c < source.ColumnCount(); ++c)
    CopyCells(source.ColumnAt(c), rows, table.ColumnAt(c));
}

}  // namespace morvanix
