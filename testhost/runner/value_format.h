#pragma once

// Формат(value, mask): a value as text by a format mask. The mask's first letter says the kind:
//
//   Ч / N  a number: Ч[width][.precision[decimal separator[group separator]]]. The number is
//          rounded to precision decimals (a half away from zero) and right-aligned in width,
//          padded with blanks, or with zeros when the width is written with a leading 0
//          ("Ч08.2"); a number that needs more room than width keeps all its digits. The decimal
//          separator is "." unless one is given; digits of the whole part are grouped by three
//          with the group separator when one is given ("Ч15.2, " gives "  1 234 567,89").
//          Without precision the number has the form Строка gives it, aligned in width.
//   С / S  a string: С[width], left-aligned in width, padded with blanks or cut to width.
//   Д, М, Г / D, M, Y  a date: the mask itself is the pattern. Runs of Д (D) are the day, М (M)
//          the month, Г (Y) the year, in capitals: Д and М without a leading zero, ДД and ММ with
//          one, МММ the month's short name, ММММ its full name (in the genitive when the mask has a
//          day), ГГ the year's last two digits, ГГГГ all four. Two fields written together get "."
//          between them, or " " when one is a month's name; any other character of the mask, small
//          letters too, is copied as it is. The empty date gives blanks in the place of every
//          digit ("ДДММГГГГ" gives "  .  .    ") and no month names.
//
// The letters Ч, С (N, S) may be of either case. The value is converted to the mask's kind as Число, Строка and
// Дата convert. Widths above kMaxFormatWidth, precisions above kMaxFormatPrecision and any other
// mask raise "Неверная форматная строка: <mask>".

#include <string>
#include <string_view>

#include "script_value.h"

namespace morvanix::runner {

inline constexpr int kMaxFormatWidth = 1000;
inline constexpr int kMaxFormatPrecision = 15;

// Throws ERunError for a mask it cannot use or a value the mask's kind cannot take.
std::string FormatValue(const TScriptValue& value, std::string_view mask);

}  // namespace morvanix::runner
