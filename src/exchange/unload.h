#pragma once

// Unloading the table of a table object into the host's collections: a host value table gets the
// selected columns (found by name, added when missing) and one new row per line; a value list
// one element per line, with a value and a presentation. Both append to what the destination
// holds. cols is a column-list text over the object's columns ("*" for all of them).

#include <string_view>

#include "platform/com.h"

namespace morvanix {

class TMyObject;

// With emptiesFirst the destination is emptied ("Clear") once the column list is resolved, so
// that a list the object's columns do not fit leaves it as it was. Raises the column-list
// messages, the late-bound call messages of the destination's members ("Clear", "ColumnCount",
// "GetColumnParameters", "NewColumn", "LinesCnt") and the bridge's messages. Columns added and
// rows written before a failure stay.
void UnloadToHostTable(TMyObject& object, IDispatch* destination, std::string_view cols,
                       bool emptiesFirst);

// Each entry takes a role by its alias: "значение" the element's value, "представление" its
// presentation (in any case); an entry without either takes its own position in the list, or the
// role the other entry leaves when that one names this position's role ("Г как Представление, Б":
// Б the value). Raises the column-list messages and "Невозможно загрузить в СписокЗначений
// колонок больше чем две (выгружаются: <cols>)" for more than two entries before the list is
// emptied (with emptiesFirst, "RemoveAll") or any element added; then the bridge's messages.
void UnloadToValueList(TMyObject& object, IDispatch* destination, std::string_view cols,
                       bool emptiesFirst);

}  // namespace morvanix
