#include "platform/lenient_number.h"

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

int32_t ReadLenientInt(std::string_view text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    int64_t next = value * 10 + (text[i] - '0');
    if (next > limit) break;
    value = next;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

double ReadLenientNumber(std::string_view text) {
  return ScanNumber(text.substr(SkipBlanks(text))).Value;
}

}  // namespace morvanix::platform
