#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::platform {

// Lenient readers of numbers in text. They skip leading blanks (codes 1..32), take an optional
// sign, read as far as the text looks like a number and stop at the first character that does not
// belong to it; what was read so far counts. They never raise: a text without digits gives 0.
// IntegerFromText, built on them, is what the component converts with.

// Decimal digits only. A number outside int32 gives the nearest end of the range; ScanLenientInt
// tells it apart.
int32_t ReadLenientInt(std::string_view text);

// What ReadLenientInt reads, and whether the digits denote a number inside int32.
struct TLenientInt {
  int32_t Value = 0;     // as ReadLenientInt gives it
  bool InRange = true;   // false when the number lies outside int32
  std::string Number;    // outside int32: the number, its sign and digits without leading zeros
};
TLenientInt ScanLenientInt(std::string_view text);

// The 32-bit integer a text denotes, read as ReadLenientInt reads it. A number outside int32 raises
// "Число вне диапазона целых чисел: " followed by the number, as a double outside the range does
// (RoundToInt32), so that a text and the number it denotes convert alike. Every conversion of text
// into a 32-bit integer goes through it.
int32_t IntegerFromText(std::string_view text);

// Digits, the decimal separator and more digits, then an optional exponent (e or E, a sign and
// digits; taken only when a digit follows). "." and the current decimal separator are both read.
double ReadLenientNumber(std::string_view text);

// The process-wide decimal separator of the run-time layer: "." by default; the Windows build sets
// the user locale's at load. Used by number reading and number-to-text.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

}  // namespace morvanix::platform
