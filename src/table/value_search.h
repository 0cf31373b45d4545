#pragma once

// Value search: the lines whose cell in a column equals a value, through the column's index
// (table/column_index.h) where an owner has one, else by a scan in line order. An index answers
// storage rows; LineOfRow maps them to the lines that show them now. Subsets always scan.
//
// Result and candidate lists are typed arrays of int32 lines.

#include <cstdint>

#include "platform/com.h"
#include "storage/base_list.h"
#include "table/column.h"

namespace morvanix {

class TValueTable;
struct CValue;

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
