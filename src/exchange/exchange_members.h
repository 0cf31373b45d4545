#pragma once

// The members that exchange the table with the host and with files: Unload / Выгрузить (to a host
// value table, a value list, a table object or a file), Load / Загрузить (from a table identity,
// a file, a host value table, a query, a value list or a table object), Show / Показать (a copy
// of the table in the host's report form) and OutDebug (the raw cells as a text file).

#include "extension/member_table.h"

namespace morvanix::exchange_members {

// Unload(destination, column list, flag): the destination written to, or 1 for a file.
void Unload(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
// Load(source, column list, flag).
void Load(TMyObject& object, SAFEARRAY* params);
// Show(mode): 1 when the form was opened, 0 when the report file is missing.
void Show(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
// OutDebug(file name): the result is left empty.
void OutDebug(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);

}  // namespace morvanix::exchange_members
