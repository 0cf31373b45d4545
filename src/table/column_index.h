#pragma once

// Column indexes: each owner column's optional value index (table/value_index.h), built, dropped
// and kept current as its cells are written and its table gets lines. An index maps each distinct
// cell value (by the cell's raw bytes) to the chain of storage rows holding it, newest linked
// first, so keeping it current after a cell write is one look-up plus constant work. Indexes refer
// to storage rows, so sorting and deleting lines leave them alone. Subsets have no indexes of their
// own and never use their owner's; the value search (table/value_search.h) reads them.

#include <cstdint>

#include "table/column.h"

namespace morvanix {

class TValueTable;

inline bool HasIndex(const TColumn& column) { return column.Index != nullptr; }
// Bytes the column's index holds (0 without one).
uint64_t IndexMemoryBytes(const TColumn& column);

// Makes the column's index when it has none, then indexes every storage row not indexed yet, in
// increasing order. Raises "Индексы могут быть созданы только для таблиц-владельцев данных" for a
// subset.
void BuildIndex(TValueTable& table, TColumn& column);
// Frees the column's index. Raises "Для колонки " + name + " индекс не существует" without one.
void DropIndex(TValueTable& table, TColumn& column);
// BuildIndex for every indexed column of the table's owner (after storage rows were appended).
void ExtendIndexes(TValueTable& table);
// Makes room in the column's index (when it has one) for the rows not indexed yet, rows more, and
// one more value, so that the next ExtendIndexes or RelinkIndexEntry of one row cannot fail. A
// caller that will write an indexed cell calls it before the write: growth that cannot be had
// raises "Недостаточно памяти для списка" here, before anything changes.
void ReserveIndexRoom(TValueTable& table, TColumn& column, uint32_t rows);
// After a write of cell row of column: moves the row's entry to the chain of the cell's new value.
// Nothing when the column has no index. Without room reserved before the write, growth that
// cannot be had drops the column's index and raises "Недостаточно памяти для списка".
void RelinkIndexEntry(TValueTable& table, int32_t row, TColumn& column);

}  // namespace morvanix
