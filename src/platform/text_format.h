#pragma once

// printf-style formatting of message texts and text dumps, our own code for both builds (never the
// C library's locale). A format is program text; what a script or a file gives is only ever an
// argument.
//
//   FormatText("Неправильный номер строки: %d (Count = %d)"_1251, line, count)
//
// A conversion is "%" [flags] [width] ["." precision] and one of:
//   d  an integer in decimal; the precision is the least number of digits (zeros in front);
//   s  a text; the precision is the most bytes taken from it;
//   e  a double in scientific form with precision significant digits (15 when none is given, at
//      least 1): one digit, the process-wide DecimalSeparator(), the rest, "E", the exponent's sign
//      and at least three exponent digits: 1.500000000000000E+000 for "%.16e" of 1.5. NaN and the
//      infinities are "NAN", "INF" and "-INF"; -0.0 is written as 0.
// The only flag is "-": left-aligned in the width instead of right-aligned. The width pads with
// blanks and never cuts. Width and precision are at most 999. "%%" is one "%".

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::platform {

// One argument of FormatText: an integer of any width, a double or a text (referred to, not
// copied: it lives until FormatText returns).
class TFormatArg {
 public:
  enum class TKind { None, Integer, Number, Text };

  TFormatArg() = default;
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  TFormatArg(T value)  // NOLINT: converts implicitly by design
      : Kind(TKind::Integer),
        Negative(value < 0),
        Magnitude(value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value)) {}
  TFormatArg(double value) : Kind(TKind::Number), Number(value) {}
  TFormatArg(std::string_view value) : Kind(TKind::Text), Text(value) {}
  TFormatArg(const std::string& value) : Kind(TKind::Text), Text(value) {}
  TFormatArg(const char* value) : Kind(TKind::Text), Text(value) {}

  TKind Kind = TKind::None;
  bool Negative = false;     // Integer: below zero
  uint64_t Magnitude = 0;    // Integer: the absolute value
  double Number = 0.0;       // Number
  std::string_view Text;     // Text
};

// format with count arguments. Raises "Неверный формат текста: <format>" when a conversion is
// malformed, when there are fewer or more arguments than conversions, or when an argument is not of
// the kind its conversion takes (%d an integer, %s a text, %e a double).
std::string FormatTextArgs(std::string_view format, const TFormatArg* args, size_t count);

template <typename... Args>
std::string FormatText(std::string_view format, const Args&... args) {
  // The last element only keeps the array from being empty.
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg()};
  return FormatTextArgs(format, list, sizeof...(Args));
}

}  // namespace morvanix::platform
