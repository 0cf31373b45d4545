/*
 * Converts bytes to and from hexadecimal, checks column names, splits text and rearranges one host
 * string form, working on single-byte characters throughout. Unsuitable input gives zeros, false
 * or an unchanged string. The compiled pattern and its manager are the only state kept between
 * calls, so calls of NormalizeObjectString share them.
 */
#include "storage/string_utils.h"

#include "platform/text_1251.h"
#include "platform/text_scan.h"
#include "regex/manager_re.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int HexDigitValue(char c) {
  const size_t at = kHexDigits.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

bool IsNameLetter(uint8_t c) {
  // c is unsigned so that bytes from 0xC0 up compare as large values, not as negative characters.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0xC0;
}

// The engine of NormalizeObjectString, process-wide: made on the first call; being a
// function-local static, it is destroyed with the module's other static objects when the library
// is unloaded, and the manager frees its program then.
struct TObjectStringPattern {
  // Must stay declared before Program: members are initialised in declaration order, and Program's
  // initialiser calls Manager.Compile.
  TManagerRE Manager;
  TProgRE* Program;
  TObjectStringPattern()
      : Program(Manager.Compile(R"re(({"[^"]","0","0",")0(","0","0",") *([0-9]+)( [^"]+"}))re"_1251)) {}
};

TObjectStringPattern& ObjectStringPattern() {
  static TObjectStringPattern pattern;
  return pattern;
}

}  // namespace

std::string BytesToHex(const void* data, int32_t n) {
  if (n <= 0) return std::string();
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Widened before doubling, since 2 * n can overflow int32_t.
  std::string text(static_cast<size_t>(n) * 2, '0');
  for (int32_t k = 0; k < n; ++k) {
    text[2 * static_cast<size_t>(k)] = kHexDigits[bytes[k] >> 4];
    text[2 * static_cast<size_t>(k) + 1] = kHexDigits[bytes[k] & 15];
  }
  return text;
}

void HexToBytes(std::string_view text, uint8_t* dest, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const size_t at = 2 * static_cast<size_t>(k);
    // "7F" gives 7 * 16 + 15 = 127; a lone "7" at the end gives 112.
    const int high = at < text.size() ? HexDigitValue(text[at]) : 0;
    const int low = at + 1 < text.size() ? HexDigitValue(text[at + 1]) : 0;
    dest[k] = static_cast<uint8_t>(high * 16 + low);
  }
}

bool IsIdentifier(std::string_view s) {
  if (s.empty() || !IsNameLetter(static_cast<uint8_t>(s[0]))) return false;
  for (size_t i = 1; i < s.size(); ++i) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (!IsNameLetter(c) && !platform::IsDigit(s[i])) return false;
  }
  return true;
}

void SplitText(std::string_view text, std::vector<std::string>& list, std::string_view separator,
               bool keepEmpty) {
  ForEachPiece(text, separator, keepEmpty, [&](std::string_view piece) { list.emplace_back(piece); });
}

void NormalizeObjectString(std::string& s) {
  // Index 14 is where the fourth field's 0 stands in the expected form, so other strings leave
  // before the pattern is even compiled.
  if (s.size() < 15 || s[14] != '0') return;
  TObjectStringPattern& pattern = ObjectStringPattern();
  pattern.Manager.SetInput(s.data(), static_cast<int32_t>(s.size() > INT32_MAX ? INT32_MAX : s.size()));
  if (!pattern.Manager.Match(*pattern.Program)) return;
  const TProgRE& p = *pattern.Program;
  // Group 3, the number, goes between groups 1 and 2, where the uncaptured 0 stood:
  // {"#","0","0","0","0","0","  12 x"} becomes {"#","0","0","12","0","0"," x"}.
  std::string result = p.GroupText(1) + p.GroupText(3) + p.GroupText(2) + p.GroupText(4);
  s = std::move(result);
}

}  // namespace morvanix
