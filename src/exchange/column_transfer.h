#pragma once

// What copying lines into a table object through a column list needs in every direction: the
// source's column names, the type a new column takes, the destination columns found or made for
// the entries (PrepareTargetColumns), and the copy from another table (LoadFromTable).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvanix {

class TColumn;
class TColumnList;
struct TStrCol;
class TMyObject;
class TValueTable;

// The names of table's columns, in column order.
std::vector<std::string> ColumnNamesInOrder(const TValueTable& table);

// The column type a new column takes from a host value's type code when the column list gives
// none: a number gives "Число", a date "Дата", anything else (a string too) "Объект".
uint8_t ColumnTypeFromHostCode(uint16_t typeCode);

// The type of the column of object's table that alias finds, or kNoColumnType when none does.
uint8_t ExistingColumnType(const TMyObject& object, std::string_view alias);

// Entries without a type take the type of the column of object's table that their alias finds,
// none when emptiesFirst (the object is to be emptied before the copy); the others, and those,
// take found(entry), the type of the source's column or first value.
void TypeUntypedEntries(const TMyObject& object, TColumnList& entries, bool emptiesFirst,
                        const std::function<uint8_t(const TStrCol&)>& found);

// Raises, before anything changes, what PrepareTargetColumns would raise for entries in object's
// table, or with emptiesFirst in the table ResetObject leaves (no columns, no column properties):
// "Для колонки ..." for a column found of another type, "Неправильное имя для новой колонки: " +
// alias for a new column's name that is no identifier (a number given without an alias), and the
// property registry's "Свойство уже существует: " + alias for a name another member has.
void CheckTargetColumns(const TMyObject& object, const TColumnList& entries, bool emptiesFirst);

// For each entry in order: TargetIndex := the position of the column its Alias finds in object's
// table; when there is none, a new column Alias of the entry's ColumnType, with its property here
// and on every object sharing the columns. Checks every entry first (CheckTargetColumns), so that
// a refusal adds no column.
void PrepareTargetColumns(TMyObject& object, TColumnList& entries);

// CheckTargetColumns, then with emptiesFirst ResetObject, then PrepareTargetColumns: object's
// table made ready to receive entries, or, when anything is refused, left as it was.
void ReadyTargetColumns(TMyObject& object, TColumnList& entries, bool emptiesFirst);

// The column at each entry's TargetIndex in table, resolved once for a copy.
std::vector<TColumn*> TargetColumns(const TValueTable& table, const TColumnList& entries);

// Appends source's lines (the count taken at the start, so source may be object's own table) to
// object's table, the columns of the column-list text cols only: entries without a type take the
// type of object's column of that alias, else of the source column. With emptiesFirst the object
// is emptied (ResetObject) once the list and the columns it needs have passed every check; a
// source showing object's own data (the table itself or a subset of it) is emptied with it, and
// nothing is copied. Raises the column-list messages and those of CheckTargetColumns before
// anything changes.
void LoadFromTable(TMyObject& object, const TValueTable& source, std::string_view cols,
                   bool emptiesFirst);

}  // namespace morvanix
