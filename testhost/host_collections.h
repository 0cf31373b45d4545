#pragma once

// The host's collections and reference objects, as contexts of the value library with the
// late-bound members that tell them apart and a few that tests use to fill and read them:
//
//   value list "СписокЗначений": host_value_list.h lists its members
//   value table "ТаблицаЗначений": "Свернуть" (accepted, does nothing), "NewColumn"/
//       "НоваяКолонка"(name), "ColumnCount"/"КоличествоКолонок", "LinesCnt"/"КоличествоСтрок",
//       "GetColumnParameters"/"ПолучитьПараметрыКолонки"(n) answers column n's name,
//       "NewLine"/"НоваяСтрока" appends a row, makes it the current line and answers its number,
//       "SetValue"/"УстановитьЗначение"(row, column, value) and "GetValue"/
//       "ПолучитьЗначение"(row, column) with 1-based rows and columns given by number or name,
//       "Clear"/"Очистить" removes rows and columns; a walk of the lines: "SelectLines"/
//       "ВыбратьСтроки" goes before the first line (answers 1 when there are lines),
//       "GetLine"/"ПолучитьСтроку" steps to the next one and answers 1 (0 past the last),
//       "LineNum"/"НомерСтроки" is the current line's number (0 when there is none),
//       "CurrentLine"/"ТекущаяСтрока"(n) answers it and, given n, moves to line n; every column
//       is a property by its name, the cell of the current line, read and written;
//       "Sort"/"Сортировать"(keys) orders the lines by columns ("Сумма-, Имя": "-" descending,
//       host_value_order.h's order, stable); "UnloadColumn"/"ВыгрузитьКолонку"(list, column)
//       fills a value list with the column's values; "Total"/"Итог"(column) sums its numbers. A
//       column that is not there is refused with a "!!!" line. The value library's method
//       "ПолучитьЗначение"/"GetValue"(row, column) answers a cell; the cells are the CValueTable
//       at hostlib::kValueTableOffset of the context
//   query result "Запрос": "ЗначениеУпорядочивания", "вНачалоВыборки" goes before the first
//       record, "Группировка" steps to the next record and answers 1 (0 past the last); its fields
//       are its properties through the value library, giving the first record's values before
//       the first step
//   catalog item (type 11): "ТекущийЭлемент" answers the item itself
//   document (type 12): "Провести" (accepted), "GetPosition" answers its position text
//   enumeration value (type 10): "ПорядковыйНомер" answers its ordinal, "ПредставлениеВида" its
//       kind; its own-value operation fails, so a value stands for it only through AssignContext
//
// Catalog items, documents and enumeration values are saved in the host's reference form with
// their kind name; each answers a new automation object with one reference for the caller.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host_context.h"
#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix::testhost {

IDispatch* MakeValueList();
IDispatch* MakeValueTable();
// A query result with the given fields (1251 names) and records (one value per field, in field
// order; a missing value reads as empty); without them, one with no fields and no records.
IDispatch* MakeQueryResult();
IDispatch* MakeQueryResultWith(std::vector<std::string> fields,
                               std::vector<std::vector<platform::TVariant>> records);
// kind: the catalog's name (1251, no quotes, not empty); presentation: what the item shows.
IDispatch* MakeCatalogItem(std::string_view kind, std::string_view presentation);
// position: a text that orders documents by their place in the journal.
IDispatch* MakeDocument(std::string_view kind, std::string_view position);
IDispatch* MakeEnumerationValue(std::string_view kind, int32_t ordinal,
                                std::string_view presentation);

}  // namespace morvanix::testhost
