#include "platform/lenient_number.h"

#include "platform/number_text.h"
#include "platform/text_scan.h"

namespace morvanix::platform {
namespace {

char gDecimalSeparator = '.';  // process-wide, set once at load; see SetDecimalSeparator

// Leading blanks as the lenient readers skip them: a NUL character is not one.
size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]) && text[i] != '\0') ++i;
  return i;
}

}  // namespace

char DecimalSeparator() { return gDecimalSeparator; }
void SetDecimalSeparator(char separator) { gDecimalSeparator = separator; }

TLenientInt ScanLenientInt(std::string_view text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  while (i < text.size() && text[i] == '0') ++i;
  const size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::string_view number = text.substr(digits, i - digits);
  // Once the value passes the limit, the number is outside int32 whatever digits follow.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (size_t k = 0; k < number.size() && value <= limit; ++k)
    value = value * 10 + (number[k] - '0');
  TLenientInt scan;
  if (value > limit) {
    scan.InRange = false;
    value = limit;
    if (negative) scan.Number.push_back('-');
    scan.Number.append(number);
  }
  scan.Value = static_cast<int32_t>(negative ? -value : value);
  return scan;
}

int32_t ReadLenientInt(std::string_view text) { return ScanLenientInt(text).Value; }

int32_t IntegerFromText(std::string_view text) {
  TLenientInt scan = ScanLenientInt(text);
  if (!scan.InRange) RaiseOutOfIntegerRange(scan.Number);
  return scan.Value;
}

double ReadLenientNumber(std::string_view text) {
  return ScanNumber(text.substr(SkipBlanks(text))).Value;
}

}  // namespace morvanix::platform
