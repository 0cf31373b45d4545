#pragma once

// The in-memory copy of a table into a main table: columns, lines and cells, without indexes.

namespace morvanix {

class TValueTable;

// Replaces the columns and lines of table (a main table) by source's columns (names and types, in
// order) and its lines in its own order (a subset gives the rows it shows). Cells are copied as
// they are: string cells share their pool entries, object cells their values, each object cell
// taking a reference of its own (a value whose references are gone is copied as the empty
// value). source may be table itself or show table's data. Raises, before anything changes,
// "Метод Assign применим только для главных таблиц" when table is not a main table and
// "Неправильный индекс списка" when a line of source shows a row beyond its columns.
void Assign(TValueTable& table, const TValueTable& source);

}  // namespace morvanix
