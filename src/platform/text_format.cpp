/*
 * Expands a printf-style format over an array of tagged arguments. The loop in FormatTextArgs
 * copies literal text up to a percent sign, lets ReadConversion parse what follows and move the
 * shared position past it, then pairs the type letter with the kind of the next argument, converts
 * the value and pads it. Arguments are used strictly in order. A malformed conversion or a
 * mismatch in kind or count throws from FailFormat, so the caller never receives partly built
 * text.
 */
#include "platform/text_format.h"

#include <charconv>
#include <cmath>

#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "platform/text_scan.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

constexpr int kDefaultPrecision = 15;
constexpr int kMaxWidth = 999;  // keeps the number in a format and the padding it makes small
constexpr int kMinExponentDigits = 3;

struct TConversion {
  bool LeftAligned = false;
  int Width = 0;
  int Precision = -1;  // none given
  char Type = 0;
};

[[noreturn]] void FailFormat(std::string_view format) {
  throw EError(std::string("Неверный формат текста: "_1251).append(format));
}

// Reads up to three digits at format[at]; -1 when there is no digit. More digits fail.
int ReadCount(std::string_view format, size_t& at) {
  int value = -1;
  // The limit is tested after each digit, so value cannot pass 9999 and the int cannot overflow
  // however long the digit run is: "1000" fails on its fourth digit.
  for (; at < format.size() && IsDigit(format[at]); ++at) {
    value = (value < 0 ? 0 : value * 10) + (format[at] - '0');
    if (value > kMaxWidth) FailFormat(format);
  }
  return value;
}

// The conversion after the "%" at format[at - 1]; at ends after its type letter.
TConversion ReadConversion(std::string_view format, size_t& at) {
  TConversion conversion;
  // Repeated dashes are accepted and mean the same as one.
  for (; at < format.size() && format[at] == '-'; ++at) conversion.LeftAligned = true;
  conversion.Width = ReadCount(format, at);
  if (conversion.Width < 0) conversion.Width = 0;
  if (at < format.size() && format[at] == '.') {
    ++at;
    conversion.Precision = ReadCount(format, at);
    if (conversion.Precision < 0) conversion.Precision = 0;  // "%.d" as C reads it
  }
  // A format that ends after "%", a width or a precision raises here, which also keeps the next
  // line from reading past the end.
  if (at >= format.size()) FailFormat(format);
  conversion.Type = format[at++];
  return conversion;
}

std::string DecimalDigits(uint64_t value) {
  // The largest uint64_t has 20 digits, so to_chars cannot run out of room and ec needs no test.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string IntegerText(const TFormatArg& arg, int precision) {
  std::string digits = DecimalDigits(arg.Magnitude);
  // The size is cast to int because precision may be -1, which an unsigned comparison would turn
  // into a huge count. The sign is added after the zeros and does not count as a digit: precision
  // 5 turns -42 into "-00042".
  if (precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  return arg.Negative ? "-" + digits : digits;
}

std::string ScientificText(double value, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // -0.0 compares equal to 0.0, so this assignment drops its sign.
  if (value == 0.0) value = 0.0;  // -0.0 is written as 0
  const int digits = precision < 0 ? kDefaultPrecision : precision == 0 ? 1 : precision;
  // [-]d.ddde[+-]xx, correctly rounded and locale-free.
  std::string buffer(static_cast<size_t>(digits) + 16, '\0');
  // Scientific precision counts the digits after the point, hence digits - 1. With precision 3,
  // 1.5 comes out as "1.50e+00" and leaves this function as "1.50E+000". The 16 spare characters
  // cover the sign, the point and the exponent.
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::scientific, digits - 1);
  std::string_view text(buffer.data(), static_cast<size_t>(end - buffer.data()));
  // An "e" is certain to be found, since NaN and the infinities have returned above.
  const size_t e = text.find('e');
  std::string out;
  for (char c : text.substr(0, e)) out += c == '.' ? DecimalSeparator() : c;
  out += 'E';
  out += text[e + 1];  // the exponent's sign
  std::string_view exponent = text.substr(e + 2);
  for (size_t n = exponent.size(); n < static_cast<size_t>(kMinExponentDigits); ++n) out += '0';
  out.append(exponent);
  return out;
}

void AppendPadded(std::string& out, std::string_view text, const TConversion& conversion) {
  const size_t width = static_cast<size_t>(conversion.Width);
  // The sizes are compared before subtracting because an unsigned difference would wrap for a text
  // longer than the width.
  const size_t padding = text.size() < width ? width - text.size() : 0;
  if (!conversion.LeftAligned) out.append(padding, ' ');
  out.append(text);
  if (conversion.LeftAligned) out.append(padding, ' ');
}

}  // namespace

std::string FormatTextArgs(std::string_view format, const TFormatArg* args, size_t count) {
  std::string out;
  size_t used = 0;
  size_t at = 0;
  while (at < format.size()) {
    const size_t percent = format.find('%', at);
    // When no "%" is left, percent is npos and the oversized count is clipped by substr, so the
    // tail is copied before the loop ends.
    out.append(format.substr(at, percent - at));
    if (percent == std::string_view::npos) break;
    at = percent + 1;
    if (at < format.size() && format[at] == '%') {
      out += '%';
      ++at;
      continue;
    }
    const TConversion conversion = ReadConversion(format, at);
    // This must come before args is indexed, as count is the only bound on the array.
    if (used == count) FailFormat(format);
    const TFormatArg& arg = args[used++];
    using TKind = TFormatArg::TKind;
    if (conversion.Type == 'd' && arg.Kind == TKind::Integer) {
      AppendPadded(out, IntegerText(arg, conversion.Precision), conversion);
    } else if (conversion.Type == 's' && arg.Kind == TKind::Text) {
      std::string_view text = arg.Text;
      if (conversion.Precision >= 0)
        text = text.substr(0, static_cast<size_t>(conversion.Precision));
      AppendPadded(out, text, conversion);
    } else if (conversion.Type == 'e' && arg.Kind == TKind::Number) {
      AppendPadded(out, ScientificText(arg.Number, conversion.Precision), conversion);
    } else {
      FailFormat(format);
    }
  }
  if (used != count) FailFormat(format);
  return out;
}

}  // namespace morvanix::platform
