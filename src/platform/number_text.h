#pragma once

// Numbers to text and doubles to 32-bit integers, our own code for both builds (never the C
// library's locale).

#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::platform {

// The general float format: the value rounded to 15 significant digits, in the shortest form
// without trailing zeros, with the process-wide DecimalSeparator(). An exponent ("E", a minus sign
// when negative, no leading zeros: 1E15, 1.5E-7) is used when the decimal exponent is below -4 or
// at least 15. -0.0 gives "0"; NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatGeneralNumber(double value);

// Every decimal digit of value truncated toward zero, with "-" when the result is negative: 1e10
// gives "10000000000", -7.9 gives "-7", -0.5 gives "0". Needs no 32-bit range; a NaN or an infinity
// has no such text and gives the empty text.
std::string FormatWholePart(double value);

// Raises "Число вне диапазона целых чисел: " followed by number, the text of a number outside int32:
// the one message of every conversion to a 32-bit integer that meets such a number.
[[noreturn]] void RaiseOutOfIntegerRange(std::string_view number);

// Raises "Неверное число: " followed by text: the one message of every conversion that meets a text
// that is no number, or a double that is no finite number (its text NAN, INF or -INF).
[[noreturn]] void RaiseInvalidNumber(std::string_view text);

// value rounded to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4). Raises
// "Число вне диапазона целых чисел: <text>" for a NaN, an infinity or a result outside int32.
int32_t RoundToInt32(double value);

// value truncated toward zero (7.9 -> 7, -7.9 -> -7), raising as RoundToInt32 does.
int32_t TruncateToInt32(double value);

}  // namespace morvanix::platform
