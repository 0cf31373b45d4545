#pragma once

// Column indexes and value search. An index of an owner's column maps each distinct cell value
// (by the cell's raw bytes) to the chain of storage rows holding it, newest linked first, so a
// lookup is one hash look-up plus the matching rows, and keeping it current after a cell write is
// one look-up plus constant work. Indexes refer to storage rows, so sorting and deleting lines
// leave them alone; LineOfRow maps rows to current lines. Subsets never use their owner's indexes.
//
// Result and candidate lists are typed arrays of int32 lines.

#include <cstdint>

#include "platform/com.h"
#include "storage/base_list.h"
#include "table/column.h"

namespace morvanix {

class TValueTable;
struct CValue;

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

// The line of table's owner that shows storage row row, or -1 (rows of deleted lines give -1).
int32_t LineOfRow(const TValueTable& table, int32_t row);

// True when the cell (size bytes) equals the probe cell: 4-byte cells as 32-bit patterns, 8-byte
// ones as doubles (so a NaN equals nothing). The equality of every value search and filter.
bool SameCell(const uint8_t* cell, const void* probe, int32_t size);

// The first line whose cell equals the probe cell (ElementSize bytes of column), or -1. With
// results, every matching line is appended to it in the order found. With candidates, only those
// lines are tried, in their order; otherwise an owner's indexed column is looked up through the
// index (matches come newest-linked row first), and any other column is scanned in line order.
// 4-byte cells compare as 32-bit patterns, 8-byte ones as doubles. Raises
// "Непредусмотренная ситуация №2, сообщите в центр поддержки" (with candidates) or
// "Непредусмотренная ситуация №4, сообщите в центр поддержки" (scanning) for other cell sizes.
int32_t FindCell(const TValueTable& table, const TColumn& column, const void* probe,
                 TBaseList* results, const TBaseList* candidates);

// FindCell with the cell that value would become in the column (cell conversions). Searching
// stores nothing: a text the string pool lacks equals no cell (-1, no results), and an object
// probe's value reference is given back on every path. Conversion errors pass through.
int32_t FindByVariant(const TValueTable& table, const TColumn& column, const VARIANT& value,
                      TBaseList* results, const TBaseList* candidates);
int32_t FindByHostValue(const TValueTable& table, const TColumn& column, CValue* value,
                        TBaseList* results, const TBaseList* candidates);

}  // namespace morvanix
