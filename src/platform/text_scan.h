#pragma once

// The character tests and the number scanner that every reader of text shares, so that a blank,
// a digit and a number mean the same in every part of the component.

#include <cstddef>
#include <string_view>

namespace morvanix::platform {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A control character or a space (codes 0 to 32): what a trim removes.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// text without its leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);

// The number at the start of a text, as far as the text looks like one.
struct TNumberScan {
  size_t Length = 0;     // characters taken; 0 when the text does not start with a number
  double Value = 0.0;    // the number read; 0 when it is out of the range of a double
  bool InRange = false;  // the number fits a double
};

// Reads an optional sign, digits, "." or the current decimal separator (taken when a digit stands
// before or after it) and more digits, then an optional exponent: e or E, an optional sign and
// digits, taken only when a digit follows. Leading blanks are not skipped. Never raises.
TNumberScan ScanNumber(std::string_view text);

}  // namespace morvanix::platform
