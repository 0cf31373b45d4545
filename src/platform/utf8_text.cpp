/*
 * Converts between 1251 text and UTF-8 with UTF-16 style units as the middle form: TextToWide and
 * WideToText do the code page mapping, and the code here only packs and unpacks UTF-8 bytes.
 * DecodeOne is the single judge of well-formedness, so validation and decoding agree on what a
 * sequence is.
 */
#include "platform/utf8_text.h"

#include <cstdint>

#include "platform/com.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

// The length of the UTF-8 sequence that starts at bytes[at] and its code point, or 0 when the
// bytes there are no well-formed sequence.
size_t DecodeOne(std::string_view bytes, size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // A continuation byte (0x80 to 0xBF) cannot start a sequence and gets length 0.
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > bytes.size()) return 0;
  // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for lengths 2, 3
  // and 4.
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // Indexed by length, these are the smallest values that need that many bytes. C0 80 decodes to
  // 0, which is below 0x80, so it is refused as overlong.
  static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

}  // namespace

std::string TextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (OLECHAR wide : TextToWide(text)) {
    const auto unit = static_cast<uint32_t>(wide);  // 1251 holds no character beyond U+FFFF
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | unit >> 6);
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | unit >> 12);
      out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    const size_t length = DecodeOne(bytes, at, codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Utf8ToText(std::string_view bytes) {
  std::basic_string<OLECHAR> wide;
  wide.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    char32_t codePoint = '?';
    size_t length = DecodeOne(bytes, at, codePoint);
    // Stepping by one byte resumes decoding at the very next byte, so a valid character after a
    // broken one is kept. E2 82 at the end of the input gives two question marks.
    if (length == 0) {
      length = 1;
      codePoint = '?';
    }
    // 1251 has nothing beyond U+FFFF, so such a character becomes one "?" here instead of being
    // cut down to a wrong unit.
    wide.push_back(codePoint > 0xFFFF ? OLECHAR('?') : static_cast<OLECHAR>(codePoint));
    at += length;
  }
  return WideToText(wide.data(), wide.size());
}

}  // namespace morvanix::platform
