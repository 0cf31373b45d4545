#pragma once

#include <cstdint>
#include <string_view>

namespace morvanix::platform {

// Lenient readers of numbers in text. They skip leading blanks (codes 1..32), take an optional
// sign, read as far as the text looks like a number and stop at the first character that does not
// belong to it; what was read so far counts. They never raise: a text without digits gives 0.

// Decimal digits only; stops before a digit that would overflow 32 bits.
int32_t ReadLenientInt(std::string_view text);

// Digits, the decimal separator and more digits, then an optional exponent (e or E, a sign and
// digits; taken only when a digit follows). "." and the current decimal separator are both read.
double ReadLenientNumber(std::string_view text);

// The process-wide decimal separator of the run-time layer: "." by default; the Windows build sets
// the user locale's at load. Used by number reading and number-to-text.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

}  // namespace morvanix::platform
