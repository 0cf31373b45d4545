#include "platform/lenient_number.h"

#include <charconv>
#include <string>

namespace morvanix::platform {
namespace {

char gDecimalSeparator = '.';  // process-wide, set once at load; see SetDecimalSeparator

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32 && text[i] != '\0') ++i;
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
  size_t i = SkipBlanks(text);
  std::string normal;  // the accepted part, with "." as separator
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
  bool digits = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, digits = true) normal += text[i];
  if (i < text.size() && (text[i] == '.' || text[i] == gDecimalSeparator)) {
    size_t j = i + 1;
    std::string fraction;
    for (; j < text.size() && IsDigit(text[j]); ++j) fraction += text[j];
    if (digits || !fraction.empty()) {
      normal += '.';
      normal += fraction;
      digits = digits || !fraction.empty();
      i = j;
    }
  }
  if (!digits) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) exponent += text[j];
      normal += exponent;
    }
  }
  double value = 0.0;
  const char* first = normal.data();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  std::from_chars(first, normal.data() + normal.size(), value);
  return value;
}

}  // namespace morvanix::platform
