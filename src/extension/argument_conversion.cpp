// The conversions of script arguments into the lines and columns of the object's table.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "extension/my_object.h"
#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "storage/base_list.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// The one number LineNumberFromValue lets through without a range check; ExistingLineFromValue
// refuses it.
constexpr int32_t kAfterLastLine = -2;

// A double truncated toward zero, for a position: NaN, infinities and values outside int32
// cannot name a line or a column and are refused with message.
int32_t TruncatedPosition(double number, std::string_view message) {
  // Both bounds are exclusive because the fraction is cut off afterwards: 2147483647.5 still gives
  // 2147483647 and -2147483648.5 still gives INT32_MIN. Casting a double beyond them would be
  // undefined, so the test has to come before the cast.
  if (!std::isfinite(number) || number <= -2147483649.0 || number >= 2147483648.0)
    throw EError(message);
  return static_cast<int32_t>(number);
}

// The 0-based position of a 1-based number; the smallest integer stays out of range instead of
// wrapping.
int32_t PositionOf(int32_t number) { return number == INT32_MIN ? INT32_MIN : number - 1; }

std::string BstrText(const VARIANT& value) { return platform::BstrToText(value.bstrVal); }

[[noreturn]] void RaiseLineNumber(int32_t number, int32_t lineCount) {
  throw EError(
      platform::FormatText("Неверный номер строки %d, допустимые 1..%d"_1251, number, lineCount));
}

}  // namespace

int32_t TMyObject::LineNumberFromValue(const VARIANT& value, int32_t defaultLine) {
  constexpr std::string_view kWrongType = "Неверный тип для определения номера строки"_1251;
  int32_t number = 0;
  switch (value.vt) {
    case VT_EMPTY:
      number = defaultLine;
      break;
    case VT_I4:
      number = value.lVal;
      break;
    case VT_R8:
      number = TruncatedPosition(value.dblVal, kWrongType);
      break;
    case VT_BSTR:
      number = platform::IntegerFromText(BstrText(value));
      break;
    default:
      throw EError(kWrongType);
  }
  // Tested after the conversion, so -2 is accepted from a number, a text or the default alike, and
  // even -2.7 arrives here as -2.
  if (number == kAfterLastLine) return number;
  // Compared as unsigned, so that no negative number passes as a line.
  const int32_t lineCount = Table->LineCount();
  if (number < 1 || static_cast<uint32_t>(number) > static_cast<uint32_t>(lineCount))
    RaiseLineNumber(number, lineCount);
  return number;
}

// For callers that need a line that is really there: the result lies in 1..LineCount, since -2 is
// the one value outside it that the call below can return.
int32_t TMyObject::ExistingLineFromValue(const VARIANT& value, int32_t defaultLine) {
  const int32_t number = LineNumberFromValue(value, defaultLine);
  if (number == kAfterLastLine) RaiseLineNumber(number, Table->LineCount());
  return number;
}

// Numbers count columns from 1 and ColumnAt from 0, so 3 asks for position 2. An empty value has
// no default here and raises the type message.
TColumn* TMyObject::ColumnFromValue(const VARIANT& value) {
  constexpr std::string_view kWrongType = "Неверный тип значения для определения колонки"_1251;
  switch (value.vt) {
    case VT_I4:
      return &Table->ColumnAt(PositionOf(value.lVal));
    case VT_R8:
      return &Table->ColumnAt(PositionOf(TruncatedPosition(value.dblVal, kWrongType)));
    case VT_BSTR:
      return &Table->ColumnAt(NamedColumnPosition(value.bstrVal));
    default:
      throw EError(kWrongType);
  }
}

// NamedColumn keeps the last answer under the table's identity and the name's wide characters, so
// a repeated name skips both the conversion to 1251 and the search. A null name bypasses it.
int32_t TMyObject::NamedColumnPosition(BSTR name) {
  const size_t length = platform::BstrLength(name);
  int32_t position = -1;
  uint32_t count = 0;
  if (name != nullptr && NamedColumn.Find(Table->Id(), name, length, &position, count))
    return position;
  position = Table->ColumnIndex(platform::BstrToText(name));
  if (name != nullptr) NamedColumn.Remember(Table->Id(), name, length, &position, 1);
  return position;
}

// A number adds a single position; a text adds whatever its column list resolves to.
void TMyObject::ColumnListFromValue(const VARIANT& value, TBaseList& positions) {
  constexpr std::string_view kWrongType = "Неверный тип значения для определения колонок"_1251;
  switch (value.vt) {
    case VT_I4:
    case VT_R8: {
      const int32_t number = value.vt == VT_I4 ? value.lVal
                                               : TruncatedPosition(value.dblVal, kWrongType);
      // The position is checked by whoever takes the column.
      const int32_t position = PositionOf(number);
      positions.Add(&position);
      return;
    }
    case VT_BSTR: {
      std::string text = BstrText(value);
      // The marks go wherever they stand, not just in front of a name: "+Код,Цена*" is resolved as
      // "Код,Цена".
      std::erase_if(text, [](char c) { return c == '*' || c == '+'; });
      Table->ColumnListIndexes(text, positions);
      return;
    }
    default:
      throw EError(kWrongType);
  }
}

// Returns the full number of columns, which may exceed kMaxFilterColumns, while positions receives
// no more than that many. A caller must compare the count with the limit before reading the array
// by it.
uint32_t TMyObject::FilterColumnsFromValue(const VARIANT& value,
                                           int32_t (&positions)[kMaxFilterColumns]) {
  const bool isText = value.vt == VT_BSTR && value.bstrVal != nullptr;
  const size_t length = isText ? platform::BstrLength(value.bstrVal) : 0;
  uint32_t count = 0;
  if (isText && FilterColumns.Find(Table->Id(), value.bstrVal, length, positions, count))
    return count;
  TBaseList list(4);
  ColumnListFromValue(value, list);
  count = list.GetCount();
  for (uint32_t i = 0; i < std::min(count, kMaxFilterColumns); ++i) positions[i] = list.GetInt(i);
  // Reached only when the conversion raised nothing, so a failing text is not remembered. Numbers
  // are left out, having no list to parse.
  if (isText) FilterColumns.Remember(Table->Id(), value.bstrVal, length, list);
  return count;
}

}  // namespace morvanix
