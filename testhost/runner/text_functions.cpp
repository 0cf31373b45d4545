/*
 * Searches, replaces, splits and trims text as plain bytes, one byte to a character. The functions
 * keep no state and depend only on their arguments. ReplaceText and CountOccurrences step from
 * match to match alike, so the count equals the number of replacements. LineCount and LineOf both
 * ask LineEndAt where a line ends and must keep doing so, or their line numbers would disagree.
 */
#include "text_functions.h"

#include <cmath>

#include "script_value.h"

namespace morvanix::runner {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The length of the line end at text[at], 0 when there is none.
size_t LineEndAt(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  // Taking "\r\n" as one end of length 2 makes "a\r\nb" two lines, not three.
  if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  return text[at] == '\n' ? 1 : 0;
}

}  // namespace

int64_t FindText(std::string_view text, std::string_view part) {
  const size_t at = text.find(part);
  return at == std::string_view::npos ? 0 : static_cast<int64_t>(at) + 1;
}

std::string ReplaceText(std::string_view text, std::string_view part, std::string_view with) {
  // An empty part would match at from again and again without moving it on.
  if (part.empty()) return std::string(text);
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, from)) {
    // Checked before appending, so result itself never grows past the limit.
    CheckTextLength(result.size() + (at - from) + with.size());
    result.append(text, from, at - from);
    result.append(with);
    from = at + part.size();
  }
  CheckTextLength(result.size() + (text.size() - from));
  result.append(text, from, std::string_view::npos);
  return result;
}

int64_t CountOccurrences(std::string_view text, std::string_view part) {
  if (part.empty()) return 0;
  int64_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

int64_t LineCount(std::string_view text) {
  if (text.empty()) return 0;
  int64_t lines = 1;
  for (size_t at = 0; at < text.size();) {
    const size_t end = LineEndAt(text, at);
    if (end > 0) ++lines;
    at += end > 0 ? end : 1;
  }
  return lines;
}

// Scans only as far as the line asked for.
std::string LineOf(std::string_view text, double number) {
  const double wanted = std::trunc(number);
  // Written as a negation so that NaN is turned away too.
  if (text.empty() || !(wanted >= 1)) return {};
  double line = 1;
  size_t start = 0;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = LineEndAt(text, at);
    if (end == 0 && at < text.size()) {
      ++at;
      continue;
    }
    if (line == wanted) return std::string(text.substr(start, at - start));
    if (at == text.size()) break;
    ++line;
    at += end;
    start = at;
  }
  return {};
}

bool IsBlankText(std::string_view text) { return text.find_first_not_of(kBlanks) == std::string_view::npos; }

std::string TrimLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  const size_t last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimBoth(std::string_view text) { return TrimLeft(TrimRight(text)); }

}  // namespace morvanix::runner
