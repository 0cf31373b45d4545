#pragma once

// What copying lines into a table object through a column list needs in every direction: the
// source's column names, the type a new column takes, the destination columns found or made for
// the entries (PrepareTargetColumns), and the copy from another table (LoadFromTable).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvanix {

class TColumn;
class TColumnList;
class TMyObject;
class TValueTable;

// The names of table's columns, in column order.
std::vector<std::string> ColumnNamesInOrder(const TValueTable& table);

// The column type a new column takes from a host value's type code when the column list gives
// none: a number gives "Число", a date "Дата", anything else (a string too) "Объект".
uint8_t ColumnTypeFromHostCode(uint16_t typeCode);

// The type of the column of object's table that alias finds, or kNoColumnType when none does.
uint8_t ExistingColumnType(const TMyObject& object, std::string_view alias);

// For each entry in order: TargetIndex := the position of the column its Alias finds in object's
// table; when there is none, a new column Alias of the entry's ColumnType, with its property here
// and on every object sharing the columns.
// Raises "Для колонки <alias> не совпадают типы, существующий = <type>, загружаемый = <type>" for
// a column of another type (columns added for earlier entries stay), and the table's messages
// for a name that cannot be a column.
void PrepareTargetColumns(TMyObject& object, TColumnList& entries);

// The column at each entry's TargetIndex in table, resolved once for a copy.
std::vector<TColumn*> TargetColumns(const TValueTable& table, const TColumnList& entries);

// Appends source's lines (the count taken at the start, so source may be object's own table) to
// object's table, the columns of the column-list text cols only: entries without a type take the
// type of object's column of that alias, else of the source column. Raises the column-list
// messages and those of PrepareTargetColumns before any line is added.
void LoadFromTable(TMyObject& object, const TValueTable& source, std::string_view cols);

}  // namespace morvanix
