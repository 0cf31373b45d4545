#pragma once

// Conversions of automation variants to integers, doubles, texts and date-times, for the values
// that the component's members take as "anything convertible". Every failure raises EError with a
// clear message; none is undefined behaviour.
//
// Accepted types: VT_EMPTY (0, 0.0, "" and the empty date 0.0), VT_I1, VT_I2, VT_I4, VT_I8,
// VT_UI1, VT_UI2, VT_UI4, VT_UI8, VT_INT, VT_UINT, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL (-1 or 0)
// and VT_BSTR (read strictly: blanks around a number are allowed, anything else fails). VT_NULL,
// VT_ERROR, VT_DECIMAL, VT_DISPATCH, VT_UNKNOWN, arrays, by-reference variants and every other type
// raise "Ошибка преобразования значения типа Variant".

#include <cstdint>
#include <string>

#include "platform/com.h"
#include "platform/date_text.h"
#include "platform/number_text.h"

namespace morvanix::platform {

// Doubles are rounded to the nearest integer, ties to even; a value outside int32 raises
// "Число вне диапазона целых чисел: <text>"; a text that is no number raises
// "Неверное число: <text>".
int32_t VariantToInt(const VARIANT& value);

// A text is read as a number with "." or the current DecimalSeparator(); one that is no number
// raises "Неверное число: <text>".
double VariantToDouble(const VARIANT& value);

// Numbers in the general format (FormatGeneralNumber), currency likewise, dates by FormatDateTime,
// booleans "-1" and "0", strings as their 1251 text.
std::string VariantToText(const VARIANT& value);

// Numbers are taken as date-times; a text is read by ParseDateTime.
double VariantToDateTime(const VARIANT& value);

}  // namespace morvanix::platform
