#include "table/column_index.h"

#include <algorithm>
#include <memory>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "table/column.h"
#include "table/value_index.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

uint64_t IndexMemoryBytes(const TColumn& column) {
  return HasIndex(column) ? column.Index->MemoryBytes() : 0;
}

void BuildIndex(TValueTable& table, TColumn& column) {
  if (!table.IsOwner())
    throw EError("Индексы могут быть созданы только для таблиц-владельцев данных"_1251);
  const bool made = !HasIndex(column);
  if (made) column.Index = std::make_unique<TValueIndex>();
  TValueIndex& index = *column.Index;
  try {
    index.AppendAll(column);
  } catch (...) {
    // A new index that could not be built goes again; an older one keeps the rows it has, and a
    // later extension goes on from there.
    if (made) column.Index.reset();
    throw;
  }
}

void DropIndex(TValueTable& /*table*/, TColumn& column) {
  if (!HasIndex(column))
    throw EError(platform::FormatText("Для колонки %s индекс не существует"_1251, column.Name));
  column.Index.reset();
}

void ExtendIndexes(TValueTable& table) {
  TValueTable& owner = *table.DataOwner();
  for (int32_t i = 0; i < owner.ColumnCount(); ++i) {
    TColumn& column = owner.ColumnAt(i);
    if (HasIndex(column)) BuildIndex(owner, column);
  }
}

void ReserveIndexRoom(TValueTable& /*table*/, TColumn& column, uint32_t rows) {
  if (!HasIndex(column)) return;
  const uint32_t missing = column.GetCount() - std::min(column.GetCount(), column.Index->RowCount());
  column.Index->Reserve(column, missing + rows);
}

void RelinkIndexEntry(TValueTable& table, int32_t row, TColumn& column) {
  if (!HasIndex(column)) return;
  TValueIndex& index = *column.Index;
  if (row >= 0 && static_cast<uint32_t>(row) >= index.RowCount()) {
    BuildIndex(*table.DataOwner(), column);  // rows appended since the index was last extended
    return;                                // indexed just now with its current cell
  }
  if (row < 0) throw EError("Неправильный индекс списка"_1251);
  try {
    index.Relink(column, static_cast<uint32_t>(row));
  } catch (...) {
    // Only when no room was reserved before the cell was written: the row could not be linked
    // again, so the index would lie; it goes, and the data stays right.
    column.Index.reset();
    throw;
  }
}

}  // namespace morvanix
