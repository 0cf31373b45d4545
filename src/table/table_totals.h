#pragma once

// Aggregates over a table's lines: grouped totals into a new totals table, the sum of one column,
// and the largest or smallest value of one column. None of them changes the source.

#include <cstdint>

namespace morvanix {

class TBaseList;
class TColumn;
class TValueTable;

// A new totals table computed from source (its Parent): the group columns (int32 positions in
// source, in order) followed by the total columns, each with the source column's name and type;
// one line per group, in order of each group's first line in source, or in the fixed set's line
// order when fixed is given (then exactly one line per line of fixed). Lines fall into one group
// when their group cells hold the same bytes; a group's cells are those of its first line. Each
// result row's GroupRows list gets the source storage rows summed into it, in source line order.
// Totals: integer columns exactly (a sum outside int32 raises), number columns in extended
// precision, object columns as doubles of their values' numbers (stored as numbers); each in source
// line order. The lines are grouped in one pass over the raw group cells and each total column
// summed in one more, without an allocation per line.
//
// Raises, leaving nothing behind:
//   "Дублирование колонок групп или итогов"  a position repeated within or across the lists
//   "Неправильный номер колонки: %d (Count = %d)"  a position outside source
//   "Попытка получить итоги по фиксированному множеству, без указания групп"  fixed without groups
//   the "Неверное имя колонки: " error  a group column's name missing from fixed
//   "Тип колонки фиксированного множества не совпадает с типом колонки группы: " + name
//       a fixed-set group column of another type than source's, before any line is added
//   "Дублирование группы для обязательных итогов"  two lines of fixed with one group
//   "Неверные группы итогов"  a source line whose group fixed does not list
//   "Неверный тип колонки для расчета итогов"  a string or date total column
//   "Число вне диапазона целых чисел: " + sum  an integer total outside int32
//   "Неверное число: INF" (or "-INF")  a number or object total past the largest double
//   "Неправильный индекс списка"  a line showing a storage row its owner does not have
TValueTable* Totals(TValueTable& source, const TBaseList& groups, const TBaseList& totals,
                    const TValueTable* fixed);

// The sum of column over the lines of table (all, or the 0-based lines of the int32 list lines):
// integers and dates (day numbers) added exactly without wrapping, numbers in extended precision,
// objects as doubles of their values' numbers; 0 for a table without lines. Raises "Недопустимый
// тип колонки для взятия итогов" for a string column and "Неправильный индекс списка" for a line
// or storage row outside the table.
double ColumnTotal(const TValueTable& table, const TColumn& column, const TBaseList* lines);

// The largest (wantMax) or smallest reading of column over table's lines, in line order:
// integers, dates (day numbers), numbers, objects' numbers; 0 for a table without lines. Raises
// "Недопустимый тип колонки для получения максимума/минимума" for a string column, and
// "Неправильный индекс списка" for a storage row the owner does not have.
double ColumnMaxMin(const TValueTable& table, const TColumn& column, bool wantMax);

}  // namespace morvanix
