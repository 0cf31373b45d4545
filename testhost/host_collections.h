#pragma once

// The host's collections and reference objects, as contexts of the value library with the
// late-bound members that tell them apart and a few that tests use to fill and read them:
//
//   value list "СписокЗначений": elements of a value and a presentation, numbered from 1;
//       "GetListSize"/"РазмерСписка", "AddValue"/"ДобавитьЗначение"(value, presentation),
//       "RemoveAll"/"УдалитьВсе", "GetValue"/"ПолучитьЗначение"(n, presentation) answers element
//       n and gives its presentation back through a by-reference second argument; the same two
//       adding and reading members are the value library's methods of the list
//   value table "ТаблицаЗначений": "Свернуть" (accepted, does nothing), "NewColumn"/
//       "НоваяКолонка"(name), "ColumnCount"/"КоличествоКолонок", "LinesCnt"/"КоличествоСтрок",
//       "GetColumnParameters"/"ПолучитьПараметрыКолонки"(n) answers column n's name,
//       "NewLine"/"НоваяСтрока" appends a row and answers its number, "SetValue"/
//       "УстановитьЗначение"(row, column, value) and "GetValue"/"ПолучитьЗначение"(row, column)
//       with 1-based rows and columns given by number or name, "Clear"/"Очистить" removes rows
//       and columns; the value library's method "ПолучитьЗначение"/"GetValue"(row, column)
//       answers a cell; its cells are the CValueTable at hostlib::kValueTableOffset of its
//       context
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
