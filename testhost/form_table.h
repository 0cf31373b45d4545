#pragma once

// What the host's report form shows of the table object it receives: the table as text, read
// through the object's own late-bound members as a report would read it.

#include <string>

#include "platform/com.h"

namespace morvanix::testhost {

// The table of a table object as lines of text (1251): the column names, then one line per table
// line with its values, each field followed by "|"; values as a script would print them (numbers
// in the general format, dates as "dd.mm.yyyy", objects as "(объект)"). Empty when object is no
// table object or a read fails.
std::string FormTableText(IDispatch* object);

}  // namespace morvanix::testhost
