#pragma once

// A table written to a byte stream and read back in one binary format, the one table files hold.
// All integers are int32 little-endian, texts 1251 bytes without terminator:
//
//   C                       column count
//   C x (type, n, name)     type one byte 0..4, name length n, the name
//   L                       line count
//   per column, L cells     integer and date columns int32, number columns IEEE double, string
//                           and object columns the 0-based position of the cell's dictionary entry
//   D                       dictionary size
//   D entries               n and n bytes of text; or n = -1 and a whole nested table stream
//
// A string cell's entry is its pool text; an object cell's entry is the value's text form
// (TManagerVal::FormatForm), except that a context is written as a nested table (n = -1) when it
// is one of this component's table objects, and as an empty entry (n = 0) otherwise. A string
// entry and an object entry of the same text are two entries; each distinct entry is written once.
//
// Nested tables are reached through the table's HostObject (table/table_host.h): saving asks it
// which object values are table objects, loading asks it for a new object around each nested
// table. Indexes are not part of the stream.

#include <cstdint>

#include "platform/byte_stream.h"

namespace morvanix {

class TValueTable;

// Nested tables inside nested tables, at most this deep, when writing and when reading. Each
// level costs the reader and the writer a few stack frames; the host's stack is 1 MB, and a file
// must not decide how much of it is used.
inline constexpr int32_t kMaxTableNesting = 64;

// A table without columns takes no stream bytes per line, so a file could ask for any number of
// them; one load refuses more than this many in all, over the loaded table and every table nested
// in it (up to 8 bytes of line lists each).
inline constexpr int32_t kMaxLinesWithoutColumns = 1 << 20;

// Writes table (any kind; its lines in its own order, a subset the rows it shows). Raises, before
// writing anything, "Неправильный индекс списка" for a line showing a row beyond the columns; and
// while writing the dictionary, writing nothing further, "Таблица содержит саму себя, записать ее
// невозможно" for a table that holds itself (directly or through nested tables), "Слишком
// глубокая вложенность таблиц (больше %d)" beyond kMaxTableNesting, the stream's write error and
// the host's own messages. Without a HostObject, contexts are written as empty entries.
void SaveToStream(const TValueTable& table, platform::TByteStream& stream);

// Replaces the columns and lines of table (a main table) by those the stream holds; the table then
// has no indexes. Raises "Загрузка может осуществляться только в основную таблицу" for any other
// table, before anything changes. Every count and length is checked against the bytes the stream
// still holds before anything is made for it, and nothing is reserved for a count before the
// bytes of its items are read, so that apart from the lines of tables without columns a load
// takes memory in proportion to the stream's bytes (and to what the loaded cells hold). An early
// end, a negative count, and a NaN or an infinity in a number cell or an object's number raise
// "Ошибка чтения потока", a dictionary position outside the dictionary "Неправильный индекс
// списка", more than kMaxLinesWithoutColumns lines without columns in all "Слишком много строк в
// таблице без колонок: %d" (with the lines counted up to there), a nesting beyond
// kMaxTableNesting the nesting message, a nested table in a table without a HostObject "Вложенные
// таблицы можно загрузить только в таблицу объекта"; column errors of AddColumn ("Неверный тип
// колонки" for a type above 4) and "Неверный формат строки объекта" pass through. Numbers load
// rounded as a write rounds them (RoundNumber); a day outside the years 100..9999, in a date cell
// or an object's date, loads as the empty date. A text entry of a context ("5:...") names nothing
// in a file and loads as the empty value. A nested table that no cell refers to is read with every
// check and let go, without an object. When loading fails, the table is left empty (no lines, no
// columns), every nested object made so far is let go, and the error passes on.
void LoadFromStream(TValueTable& table, platform::TByteStream& stream);

// Raises "Загрузка может осуществляться только в основную таблицу" unless table is a main table,
// the one kind LoadFromStream loads into; for a caller that empties the table's object first.
void RequireLoadTarget(const TValueTable& table);

}  // namespace morvanix
