/*
 * Turns doubles into text and into 32-bit integers, and raises the number errors as EError. Both
 * integer conversions first make the value whole, then pass one range check, which on failure
 * formats the original double for the message. The general formatter splits a number into a digit
 * string and a decimal exponent and lays the digits out again itself, taking only the separator
 * from outside.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

constexpr int kSignificantDigits = 15;

[[noreturn]] void FailOutOfRange(double value) { RaiseOutOfIntegerRange(FormatGeneralNumber(value)); }

int32_t CheckedInt32(double whole, double original) {
  // Tested before the cast, since casting an out-of-range double is undefined. The limits apply to
  // the whole number: 2147483647.4 passes, while 2147483647.5 rounds to 2147483648 and raises.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) FailOutOfRange(original);
  return static_cast<int32_t>(whole);
}

}  // namespace

void RaiseOutOfIntegerRange(std::string_view number) {
  throw EError(std::string("Число вне диапазона целых чисел: "_1251) + std::string(number));
}

void RaiseInvalidNumber(std::string_view text) {
  throw EError(std::string("Неверное число: "_1251) + std::string(text));
}

std::string FormatGeneralNumber(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0.0) return "0";

  // Scientific form with 15 significant digits, correctly rounded and locale-free:
  // [-]d.ddddddddddddddde[+-]xx
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                 kSignificantDigits - 1);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  // The copy supplies the terminating NUL that to_chars does not write; atoi accepts the sign and
  // leading zeros, as in "+03".
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char separator = DecimalSeparator();
  std::string out = negative ? "-" : "";
  // The exponent is the one after rounding, so 999999999999999.9 becomes 1E15.
  if (exponent < -4 || exponent >= kSignificantDigits) {
    out += digits[0];
    if (digits.size() > 1) {
      out += separator;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent >= 0) {
    // Digits before the separator: 1234.5 has digits 12345 and exponent 3, so four; 1200 has
    // digits 12 and gets two zeros back.
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out += separator;
      out.append(digits, whole);
    }
  } else {
    out += '0';
    out += separator;
    // 0.00123 has exponent -3, hence two zeros before 123.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

std::string FormatWholePart(double value) {
  if (!std::isfinite(value)) return std::string();
  // The largest double has 309 digits; adding 0.0 turns -0.0 into 0.0.
  char buffer[400];
  // Without trunc, precision 0 would round 7.9 to 8.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::trunc(value) + 0.0,
                                 std::chars_format::fixed, 0);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

int32_t RoundToInt32(double value) {
  if (!std::isfinite(value)) FailOutOfRange(value);
  double whole = std::floor(value);
  double rest = value - whole;  // exact for every double
  // floor goes down for negatives too: -2.5 gives -3 and rest 0.5, and the odd -3 moves up to -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return CheckedInt32(whole, value);
}

int32_t TruncateToInt32(double value) {
  if (!std::isfinite(value)) FailOutOfRange(value);
  return CheckedInt32(std::trunc(value), value);
}

}  // namespace morvanix::platform
