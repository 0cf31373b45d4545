#include "script_text.h"

#include "platform/wide_text.h"

namespace morvanix::runner {
namespace {

// The length of the UTF-8 sequence that starts at bytes[at] and its code point, or 0 when the
// bytes there are no well-formed sequence.
size_t DecodeOne(std::string_view bytes, size_t at, char32_t& codePoint) {
  unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > bytes.size()) return 0;
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    size_t length = DecodeOne(bytes, at, codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string DecodeScript(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  bool marked = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  if (!marked && !IsValidUtf8(bytes)) return std::string(bytes);
  std::basic_string<OLECHAR> wide;
  wide.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    char32_t codePoint = '?';
    size_t length = DecodeOne(bytes, at, codePoint);
    if (length == 0) {
      length = 1;  // a marked file with a broken sequence: one '?' for the byte
      codePoint = '?';
    }
    wide.push_back(codePoint > 0xFFFF ? OLECHAR('?') : static_cast<OLECHAR>(codePoint));
    at += length;
  }
  return platform::WideToText(wide.data(), wide.size());
}

std::string Utf8Of(std::string_view text) {
  std::basic_string<OLECHAR> wide = platform::TextToWide(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (OLECHAR unit : wide) {
    char32_t c = unit;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace morvanix::runner
