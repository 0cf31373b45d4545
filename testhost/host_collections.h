#pragma once

// The host's collections and reference objects, as contexts of the value library with the
// late-bound members that tell them apart and a few that tests use to fill and read them:
//
//   value list "СписокЗначений": "РазмерСписка" (0 items; items come with later exchange members)
//   value table "ТаблицаЗначений": "Свернуть" (accepted, does nothing), "НоваяКолонка"(name),
//       "КоличествоКолонок", "КоличествоСтрок"; its cells are the CValueTable at
//       hostlib::kValueTableOffset of its context
//   query result "Запрос": "ЗначениеУпорядочивания"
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

#include "host_context.h"
#include "platform/com.h"

namespace morvanix::testhost {

IDispatch* MakeValueList();
IDispatch* MakeValueTable();
IDispatch* MakeQueryResult();
// kind: the catalog's name (1251, no quotes, not empty); presentation: what the item shows.
IDispatch* MakeCatalogItem(std::string_view kind, std::string_view presentation);
// position: a text that orders documents by their place in the journal.
IDispatch* MakeDocument(std::string_view kind, std::string_view position);
IDispatch* MakeEnumerationValue(std::string_view kind, int32_t ordinal,
                                std::string_view presentation);

}  // namespace morvanix::testhost
