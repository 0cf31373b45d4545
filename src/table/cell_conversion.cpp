#include "table/cell_conversion.h"

#include <cstring>
#include <string_view>

#include "bridge/host_value_bridge.h"
#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "platform/variant_convert.h"
#include "platform/wide_text.h"
#include "table/column.h"
#include "table/column_index.h"
#include "table/table_registry.h"
#include "table/value_conversions.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

[[noreturn]] void RaiseBadColumnType() { throw EError("Неверный тип колонки"_1251); }

template <class T>
void Store(void* cell, T value) {
  std::memcpy(cell, &value, sizeof(value));
}

template <class T>
T Load(const void* cell) {
  T value;
  std::memcpy(&value, cell, sizeof(value));
  return value;
}

// Number cells never hold -0.0, so that equal numbers have equal bytes (indexes key on them), and
// never a NaN or an infinity, which no table file holds.
void StoreNumber(void* cell, double value) {
  Store(cell, value == 0.0 ? 0.0 : CheckedNumber(value));
}

// An object cell takes the new value, made (with its reference) by make, and only then gives back
// the old one, so that a failed conversion leaves the cell and its reference as they were. A cell
// without a value yet (a zeroed scratch cell) has nothing to give back.
template <class TMake>
void StoreObject(void* cell, TMake make) {
  TSearchObject* old = FindObjectCellValue(Load<uint32_t>(cell));
  TSearchObject* value = make();
  Store(cell, ObjectCellOf(value));
  ValueManager().Release(old);
}

// An object cell takes a number only when a number cell would: never a NaN or an infinity. The
// value manager itself keeps any double, so that a search for one simply finds nothing.
const VARIANT& ObjectCellVariant(const VARIANT& value) {
  if (value.vt == VT_R8) CheckedNumber(value.dblVal);
  return value;
}

std::string_view OrEmpty(const char* text) { return text == nullptr ? std::string_view() : text; }

// The 32-bit number of an integer or date cell from a variant; dates differ only for strings.
int32_t IntegerFromVariant(const VARIANT& value, bool dateColumn) {
  switch (value.vt) {
    case VT_I4: return value.lVal;
    case VT_R8: return platform::RoundToInt32(value.dblVal);
    case VT_DATE: return DateToDayNumber(value.date);
    case VT_BSTR: {
      const std::string text = platform::BstrToText(value.bstrVal);
      return dateColumn ? DateToDayNumber(platform::ParseDateTime(text))
                        : platform::IntegerFromText(text);
    }
    case VT_DISPATCH: return platform::IntegerFromText(HostObjectFormat(value.pdispVal));
    default: return platform::VariantToInt(value);
  }
}

double NumberFromVariant(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4: return value.lVal;
    case VT_R8: return RoundNumber(value.dblVal);
    case VT_DATE: return DateToDayNumber(value.date);
    case VT_BSTR:
      return RoundNumber(platform::ReadLenientNumber(platform::BstrToText(value.bstrVal)));
    case VT_DISPATCH:
      return RoundNumber(platform::ReadLenientNumber(HostObjectFormat(value.pdispVal)));
    default: return platform::VariantToDouble(value);
  }
}

// The writes a fill makes line after line, a variant of the column's own kind (VT_I4 into an
// integer, VT_R8 into a number, VT_DATE into a date cell), without the general dispatch; the cells
// are those the conversions above give. False, writing nothing, for any other pair.
inline bool StoreOwnKind(void* cell, uint8_t columnType, const VARIANT& value) {
  switch (columnType) {
    case COLUMN_INT:
      if (value.vt != VT_I4) return false;
      Store(cell, static_cast<int32_t>(value.lVal));
      return true;
    case COLUMN_NUMBER:
      if (value.vt != VT_R8) return false;
      StoreNumber(cell, RoundNumber(value.dblVal));
      return true;
    case COLUMN_DATE:
      if (value.vt != VT_DATE) return false;
      Store(cell, CheckedDayNumber(DateToDayNumber(value.date)));
      return true;
    default: return false;
  }
}

// The host value's type code, codes above 100 counted as 0.
uint16_t HostCode(const CValue* value) {
  const uint16_t code = HostValueTypeCode(value);
  return code > 100 ? 0 : code;
}

// As ObjectCellVariant, for a host value.
CValue* ObjectCellHostValue(CValue* value) {
  if (HostCode(value) == 1) CheckedNumber(HostValueGetNumber(value));
  return value;
}

int32_t IntegerFromHostValue(CValue* value, bool dateColumn) {
  switch (HostCode(value)) {
    case 0: return 0;
    case 1: return platform::TruncateToInt32(HostValueGetNumber(value));
    case 2: {
      const std::string_view text = OrEmpty(HostValueGetText(value));
      return dateColumn ? DateToDayNumber(platform::ParseDateTime(text))
                        : platform::IntegerFromText(text);
    }
    case 3: return HostValueGetDate(value);
    case 100: return 0;
    default: return platform::IntegerFromText(HostValueFormat(value));
  }
}

double NumberFromHostValue(CValue* value) {
  switch (HostCode(value)) {
    case 0: return 0.0;
    case 1: return RoundNumber(HostValueGetNumber(value));
    case 2: return RoundNumber(platform::ReadLenientNumber(OrEmpty(HostValueGetText(value))));
    case 3: return RoundNumber(HostValueGetDate(value));
    case 100: return 0.0;
    default: return RoundNumber(platform::ReadLenientNumber(HostValueFormat(value)));
  }
}

}  // namespace

std::string StringCellText(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4: return std::to_string(value.lVal);
    case VT_R8: return platform::FormatGeneralNumber(RoundNumber(value.dblVal));
    case VT_DATE: return platform::FormatDate(value.date);
    case VT_BSTR: return platform::BstrToText(value.bstrVal);
    case VT_DISPATCH: return HostObjectFormat(value.pdispVal);
    default: return platform::VariantToText(value);
  }
}

std::string StringCellText(CValue* value) {
  switch (HostCode(value)) {
    case 0: return {};
    case 2: return std::string(OrEmpty(HostValueGetText(value)));
    default: return HostValueFormat(value);
  }
}

namespace {

// CellFromVariant of any variant that StoreOwnKind does not take.
void CellFromOtherVariant(void* cell, uint8_t columnType, const VARIANT& value) {
  switch (columnType) {
    case COLUMN_INT: Store(cell, IntegerFromVariant(value, false)); return;
    case COLUMN_NUMBER: StoreNumber(cell, NumberFromVariant(value)); return;
    case COLUMN_STRING:
      Store(cell, WithStringCellText(value, [](std::string_view text, uint32_t hash) {
              return StringPool().Intern(text, hash);
            }));
      return;
    case COLUMN_OBJECT:
      StoreObject(cell, [&] { return ValueManager().FromVariant(ObjectCellVariant(value)); });
      return;
    case COLUMN_DATE: Store(cell, CheckedDayNumber(IntegerFromVariant(value, true))); return;
    default: RaiseBadColumnType();
  }
}

// CellFromVariant, inlined into the writes of SetVariant.
inline void WriteCellFromVariant(void* cell, uint8_t columnType, const VARIANT& value) {
  if (!StoreOwnKind(cell, columnType, value)) CellFromOtherVariant(cell, columnType, value);
}

}  // namespace

void CellFromVariant(void* cell, uint8_t columnType, const VARIANT& value) {
  WriteCellFromVariant(cell, columnType, value);
}

void CellToVariant(const void* cell, uint8_t columnType, VARIANT* result) {
  if (columnType > COLUMN_DATE) RaiseBadColumnType();
  if (columnType == COLUMN_OBJECT) {
    ValueManager().ToVariant(ObjectCellValue(Load<uint32_t>(cell)), result);
    return;
  }
  BSTR text = nullptr;
  if (columnType == COLUMN_STRING)  // made first, so that a failure leaves result as it was
    text = platform::TextToBstr(StringPool().Text(Load<uint32_t>(cell)));
  platform::ClearVariant(*result);
  switch (columnType) {
    case COLUMN_INT:
      result->vt = VT_I4;
      result->lVal = Load<int32_t>(cell);
      return;
    case COLUMN_NUMBER:
      result->vt = VT_R8;
      result->dblVal = Load<double>(cell);
      return;
    case COLUMN_STRING:
      result->vt = VT_BSTR;
      result->bstrVal = text;
      return;
    default:
      result->vt = VT_DATE;
      result->date = DayNumberToDate(Load<int32_t>(cell));
      return;
  }
}

void CellFromHostValue(void* cell, uint8_t columnType, CValue* value) {
  switch (columnType) {
    case COLUMN_INT: Store(cell, IntegerFromHostValue(value, false)); return;
    case COLUMN_NUMBER: StoreNumber(cell, NumberFromHostValue(value)); return;
    case COLUMN_STRING: Store(cell, StringPool().Intern(StringCellText(value))); return;
    case COLUMN_OBJECT:
      StoreObject(cell, [&] { return ValueManager().FromHostValue(ObjectCellHostValue(value)); });
      return;
    case COLUMN_DATE: Store(cell, CheckedDayNumber(IntegerFromHostValue(value, true))); return;
    default: RaiseBadColumnType();
  }
}

void CellToHostValue(const void* cell, uint8_t columnType, CValue* value) {
  switch (columnType) {
    case COLUMN_INT: HostValueSetInteger(value, Load<int32_t>(cell)); return;
    case COLUMN_NUMBER: HostValueSetNumber(value, Load<double>(cell)); return;
    case COLUMN_STRING:
      HostValueSetText(value, StringPool().Text(Load<uint32_t>(cell)).data());
      return;
    case COLUMN_OBJECT:
      ValueManager().ToHostValue(ObjectCellValue(Load<uint32_t>(cell)), value);
      return;
    case COLUMN_DATE: HostValueSetDate(value, Load<int32_t>(cell)); return;
    default: return;
  }
}

namespace {

// The cell of column in storage row table.Lines[line] written by write(cell): room in the column's
// index is made before the cell changes and the row's entry re-linked after. A column without an
// index needs neither; the write itself may reach the host (an object's presentation), so the
// index is asked for again after it.
template <class TWrite>
void SetCell(TValueTable& table, int32_t line, TColumn& column, TWrite write) {
  const int32_t row = table.RowOf(line);
  if (HasIndex(column)) ReserveIndexRoom(*table.DataOwner(), column, 0);  // before the cell changes
  write(column.ItemPtr(static_cast<uint32_t>(row)));
  if (HasIndex(column)) RelinkIndexEntry(*table.DataOwner(), row, column);
}

// read(cell) of the cell of column in storage row table.Lines[line].
template <class TRead>
void GetCell(const TValueTable& table, int32_t line, const TColumn& column, TRead read) {
  read(column.ItemPtr(static_cast<uint32_t>(table.RowOf(line))));
}

}  // namespace

void SetVariant(TValueTable& table, int32_t line, TColumn& column, const VARIANT& value) {
  SetCell(table, line, column,
          [&](void* cell) { WriteCellFromVariant(cell, column.ColumnType, value); });
}

void GetVariant(const TValueTable& table, int32_t line, const TColumn& column, VARIANT* result) {
  GetCell(table, line, column,
          [&](const void* cell) { CellToVariant(cell, column.ColumnType, result); });
}

void SetHostValue(TValueTable& table, int32_t line, TColumn& column, CValue* value) {
  SetCell(table, line, column,
          [&](void* cell) { CellFromHostValue(cell, column.ColumnType, value); });
}

void GetHostValue(const TValueTable& table, int32_t line, const TColumn& column, CValue* value) {
  GetCell(table, line, column,
          [&](const void* cell) { CellToHostValue(cell, column.ColumnType, value); });
}

}  // namespace morvanix
