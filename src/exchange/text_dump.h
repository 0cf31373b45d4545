#pragma once

// The raw cells of a table as text, for diagnosis (OutDebug). Text is 1251, lines end in "\r\n":
//
//   header  each column's name followed by ";", left-aligned in 19 characters ("%-19s"), longer
//           names kept whole
//   lines   per line of the table, the cells of its storage row (a subset shows its owner's):
//           number cells "%.16e; " (1.500000000000000E+000; with the process-wide decimal
//           separator), every other cell its stored 32-bit value right-aligned in 19 characters
//           and ";" (a string's pool identity, an object's value identity, a date's day number)

#include "platform/byte_stream.h"

namespace morvanix {

class TValueTable;

// Raises the stream's write error.
void WriteTextDump(const TValueTable& table, platform::TByteStream& stream);

}  // namespace morvanix
