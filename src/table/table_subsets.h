#pragma once

// Subsets made by selection: the lines of one group of a totals table, a range of lines, and the
// lines that pass a one-column filter. Each is a new subset (TValueTable::CreateSubset) of the
// source's data owner that shows storage rows only; no cell is copied. Lines are 0-based.

#include <cstdint>

#include "platform/com.h"

namespace morvanix {

class TColumn;
class TValueTable;

// The source rows summed into line of a totals table (or of a subset of one), as a new subset of
// its Parent, in the parent's line order at the time the totals were made. Raises "Таблица не
// имеет подмножества" for a table without Parent and "Неправильный индекс списка" for a line
// outside the table.
TValueTable* GroupSubset(TValueTable& table, int32_t line);

// The number of source rows summed into line of a totals table (or of a subset of one), the line
// count of GroupSubset of it. Raises as GroupSubset.
int32_t GroupLineCount(const TValueTable& table, int32_t line);

// Lines first .. last of table as a new subset; empty when last < first. Raises "Неверно указан
// начальный номер строки: %d" with first and "Неверно указан конечный номер строки: %d" with last
// unless each lies in 0 .. LineCount - 1.
TValueTable* LineRange(TValueTable& table, int32_t first, int32_t last);

// The lines of table whose cell in column equals value (negate: differs from it), in table's
// order, as a new subset. The probe is value converted by the platform to the column's type
// (integer; double, not rounded; the pool's entry of its text, never adding one; the value
// manager's value; the day number of a date-time), compared with the raw cells: 4-byte cells as
// 32-bit patterns, numbers as doubles. A text the pool lacks equals no cell. Conversion errors,
// "Неверный тип Variant" and "Failed type of TValueTable" (a corrupt column type) pass through
// before any table is made; "Неправильный индекс списка" for a storage row the owner lacks.
TValueTable* Filter(TValueTable& table, const TColumn& column, const VARIANT& value, bool negate);

}  // namespace morvanix
