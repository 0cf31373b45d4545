#pragma once

// Loading a table object's table from the host's collections: a host value table, the records of
// a query, the elements of a value list. Each appends one line per row, record or element, the
// columns of the column-list text cols only ("*" for all): columns the object lacks are added
// with the type the list gives, else the type found from the first source value (a number
// "Число", a date "Дата", anything else "Объект"; the value list's presentation "Строка"); columns
// it has must agree in type. Column names are resolved once per call. With emptiesFirst the
// object is emptied (ResetObject) once the column list and the columns it needs have passed every
// check, so that a refused list leaves it as it was.

#include <string_view>

#include "platform/com.h"

namespace morvanix {

class TMyObject;

// Reads "КоличествоСтрок", "КоличествоКолонок" and each column's "GetColumnParameters"; cells
// through the value library. Raises the column-list messages and those of CheckTargetColumns
// (before anything changes), the late-bound call messages and the conversions' messages.
void LoadFromHostTable(TMyObject& object, IDispatch* source, std::string_view cols,
                       bool emptiesFirst);

// The query's fields are its properties; "вНачалоВыборки" goes to its start and every record
// that "Группировка" answers 1 for becomes a line, whatever position a script had moved it to.
void LoadFromQuery(TMyObject& object, IDispatch* source, std::string_view cols,
                   bool emptiesFirst);

// The list's columns are "Значение" (the element's value) and "Представление" (its presentation);
// "РазмерСписка" gives the size, the list's method "ПолучитьЗначение" each element.
void LoadFromValueList(TMyObject& object, IDispatch* source, std::string_view cols,
                       bool emptiesFirst);

}  // namespace morvanix
