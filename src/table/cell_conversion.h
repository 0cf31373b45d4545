#pragma once

// How values from scripts (automation variants) and from the host's own collections (host values)
// become cells of each column type, and how cells are read back, so that every caller stores the
// same cell for the same input. Cells are as table/column.h describes.
//
// Writing: numbers from doubles are rounded to 13 decimals (RoundNumber), strings go into the
// string pool, object cells hold one reference on their value. A number or object cell takes no
// NaN or infinity, which no table file holds: the write raises "Неверное число: " + NAN, INF or
// -INF (CheckedNumber). A conversion that raises leaves the cell as it was (an object cell keeps
// its value and its reference).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com.h"
#include "platform/key_hash.h"
#include "platform/wide_text.h"

namespace morvanix {

class TValueTable;
class TColumn;
struct CValue;

// Writes the cell from value:
//   integer  VT_I4 itself; VT_R8 rounded to the nearest integer, ties to even; VT_DATE its day
//            number; VT_BSTR a lenient integer; VT_DISPATCH a lenient integer of the host
//            object's presentation; other types the platform conversion to an integer
//   number   the same with RoundNumber, lenient numbers and the platform conversion to a double
//   string   decimal text of VT_I4; general number text of VT_R8; "dd.mm.yyyy" of VT_DATE; the
//            string; the host object's presentation; the platform conversion to text
//   object   the value manager's value of the variant
//   date     as integer, but VT_BSTR is parsed as a date; a day outside the years 100..9999
//            raises "Дата вне допустимого диапазона"
// A lenient integer is platform::IntegerFromText: a text of a number outside int32 raises
// "Число вне диапазона целых чисел: ..." as that number does.
// Raises "Неверный тип колонки" for a type above 4, and the conversions' own errors.
void CellFromVariant(void* cell, uint8_t columnType, const VARIANT& value);
// result (a valid variant) := the cell: VT_I4, VT_R8, VT_BSTR, the object's variant, or VT_DATE
// (the empty date reads as 0.0). Raises "Неверный тип колонки" for a type above 4.
void CellToVariant(const void* cell, uint8_t columnType, VARIANT* result);

// Writes the cell from a host value by its host type code (codes above 100 count as 0):
//   integer  0 empty, truncated number, lenient integer of a string, day number of a date, 0 for an
//            object (100), a lenient integer of the presentation for other codes
//   number   likewise with RoundNumber and lenient numbers
//   string   empty for 0, the string for 2, the presentation otherwise
//   object   the value manager's value of the host value
//   date     as integer, but a string is parsed as a date; a day outside the years 100..9999
//            raises "Дата вне допустимого диапазона"
// Lenient integers as for CellFromVariant.
// Raises "Неверный тип колонки" for a type above 4, and the conversions' own errors.
void CellFromHostValue(void* cell, uint8_t columnType, CValue* value);
// Fills value from the cell; a type above 4 leaves it unchanged.
void CellToHostValue(const void* cell, uint8_t columnType, CValue* value);

// The text a string cell gets from value / from a host value, without touching the pool.
std::string StringCellText(const VARIANT& value);
std::string StringCellText(CValue* value);

// use(the text a string cell gets from value, platform::HashFoldedText of it) and its answer; a
// BSTR's text stays on the stack and is hashed as it is read.
template <class TUse>
auto WithStringCellText(const VARIANT& value, TUse use) {
  if (value.vt == VT_BSTR) {
    const platform::TBstrText text(value.bstrVal);
    return use(text.View(), text.FoldedHash());
  }
  const std::string text = StringCellText(value);
  return use(std::string_view(text), platform::HashFoldedText(text));
}
template <class TUse>
auto WithStringCellText(CValue* value, TUse use) {
  const std::string text = StringCellText(value);
  return use(std::string_view(text), platform::HashFoldedText(text));
}

// The cell of column in storage row table.Lines[line] (a subset writes its owner's cell), written
// and then re-linked in the column's index; or read.
void SetVariant(TValueTable& table, int32_t line, TColumn& column, const VARIANT& value);
void GetVariant(const TValueTable& table, int32_t line, const TColumn& column, VARIANT* result);
void SetHostValue(TValueTable& table, int32_t line, TColumn& column, CValue* value);
void GetHostValue(const TValueTable& table, int32_t line, const TColumn& column, CValue* value);

}  // namespace morvanix
