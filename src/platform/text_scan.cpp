/*
 * Trims blanks and measures the number at the start of a text. ScanNumber walks the text once,
 * copying what it accepts into a form with "." as separator, from which std::from_chars computes
 * the value. Length counts characters of the original text, so a caller can tell whether something
 * follows the number.
 */
#include "platform/text_scan.h"

#include <charconv>
#include <string>
#include <system_error>

#include "platform/lenient_number.h"

namespace morvanix::platform {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

TNumberScan ScanNumber(std::string_view text) {
  size_t i = 0;
  std::string normal;  // the accepted part with "." as separator, for from_chars (no plus sign)
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  bool digits = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, digits = true) normal += text[i];
  // The lookahead j is committed to i only if there is a digit on either side: "5." and ".5" are
  // taken, a lone "." is not.
  if (i < text.size() && (text[i] == '.' || text[i] == DecimalSeparator())) {
    size_t j = i + 1;
    std::string fraction;
    for (; j < text.size() && IsDigit(text[j]); ++j) fraction += text[j];
    if (digits || !fraction.empty()) {
      normal += '.';
      normal += fraction;
      digits = true;
      i = j;
    }
  }
  if (!digits) return TNumberScan();
  // An exponent without digits is left unread: "2e+" gives the value 2 with Length 1.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) exponent += text[j];
      normal += exponent;
      i = j;
    }
  }
  TNumberScan scan;
  scan.Length = i;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), scan.Value);
  // "1e999" still reports Length 5, but with InRange false and a zero Value.
  scan.InRange = error == std::errc() && end == normal.data() + normal.size();
  if (!scan.InRange) scan.Value = 0.0;
  return scan;
}

}  // namespace morvanix::platform
