#include "platform/wide_text.h"

#include <array>
#include <new>

#include "platform/text_1251.h"

namespace morvanix::platform {
namespace {

// The unassigned byte 0x98 travels as U+0098, as the system code page conversion does.
constexpr char16_t kHoleByte = 0x98;

constexpr char16_t UnitOfByte(unsigned char byte) {
  if (byte < 0x80) return byte;
  char16_t unit = text1251_detail::kHighHalf[byte - 0x80];
  return unit != 0 ? unit : static_cast<char16_t>(byte);
}

// The highest code point of the code page is U+2122; everything above maps to '?'.
constexpr size_t kReverseSize = 0x2200;

// The byte of each unit below kReverseSize, '?' for a unit the code page lacks, so that one
// look-up converts every unit but those above.
constexpr std::array<unsigned char, kReverseSize> BuildReverse() {
  std::array<unsigned char, kReverseSize> table{};
  for (size_t unit = 0; unit < kReverseSize; ++unit) table[unit] = unit < 0x80 ? static_cast<unsigned char>(unit) : '?';
  for (int byte = 0x80; byte < 0x100; ++byte) table[UnitOfByte(static_cast<unsigned char>(byte))] =
      static_cast<unsigned char>(byte);
  return table;
}

constexpr std::array<unsigned char, kReverseSize> kReverse = BuildReverse();
static_assert(kReverse[kHoleByte] == 0x98 && kReverse[0] == 0 && kReverse[0x2123] == '?');

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the 1251 form of length units at text to out (room for length bytes); answers its size.
size_t WideToTextInto(const OLECHAR* text, size_t length, char* out) {
  // The usual text has only units of the table: one byte each, at the same place.
  size_t i = 0;
  for (; i < length && static_cast<char16_t>(text[i]) < kReverseSize; ++i)
    out[i] = static_cast<char>(kReverse[static_cast<char16_t>(text[i])]);
  size_t size = i;
  for (; i < length; ++i) {
    const char16_t unit = static_cast<char16_t>(text[i]);
    if (unit < kReverseSize) {
      out[size++] = static_cast<char>(kReverse[unit]);
      continue;
    }
    if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(static_cast<char16_t>(text[i + 1])))
      ++i;  // one character outside the code page, one '?'
    out[size++] = '?';
  }
  return size;
}

}  // namespace

std::string WideToText(const OLECHAR* text, size_t length) {
  std::string out(length, '\0');
  if (length != 0) out.resize(WideToTextInto(text, length, out.data()));
  return out;
}

std::string BstrToText(BSTR text) {
  if (text == nullptr) return std::string();
  return WideToText(text, SysStringLen(text));
}

TBstrText::TBstrText(BSTR text) {
  const size_t length = text == nullptr ? 0 : SysStringLen(text);
  if (length <= sizeof Small) {
    Size = WideToTextInto(text, length, Small);
    return;
  }
  Large.resize(length);
  Size = WideToTextInto(text, length, Large.data());
}

std::basic_string<OLECHAR> TextToWide(std::string_view text) {
  std::basic_string<OLECHAR> out;
  out.reserve(text.size());
  for (char c : text) out.push_back(static_cast<OLECHAR>(UnitOfByte(static_cast<unsigned char>(c))));
  return out;
}

BSTR TextToBstr(std::string_view text) {
  if (text.size() > 0x3FFFFFF0u) throw std::bad_alloc();
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
  if (result == nullptr) throw std::bad_alloc();
  for (size_t i = 0; i < text.size(); ++i)
    result[i] = static_cast<OLECHAR>(UnitOfByte(static_cast<unsigned char>(text[i])));
  return result;
}

}  // namespace morvanix::platform
