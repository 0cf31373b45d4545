#include "platform/wide_text.h"

#include <array>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/case_1251.h"
#include "platform/key_hash.h"
#include "platform/little_endian.h"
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

// The unit of every byte, so that a text becomes UTF-16 with one look-up a byte.
constexpr std::array<char16_t, 256> BuildUnits() {
  std::array<char16_t, 256> units{};
  for (int byte = 0; byte < 0x100; ++byte)
    units[byte] = UnitOfByte(static_cast<unsigned char>(byte));
  return units;
}

constexpr std::array<char16_t, 256> kUnits = BuildUnits();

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

// The byte of each unit below 0x2000 in the low half and its lower-case form in the high half, so
// that one look-up gives both the text's byte and the byte its folded hash takes.
constexpr size_t kFoldedUnits = 0x2000;
constexpr std::array<uint16_t, kFoldedUnits> BuildFoldedBytes() {
  std::array<uint16_t, kFoldedUnits> table{};
  for (size_t unit = 0; unit < kFoldedUnits; ++unit) {
    const uint8_t byte = kReverse[unit];
    table[unit] = static_cast<uint16_t>(byte | detail::kCaseTables.Lower[byte] << 8);
  }
  return table;
}
constexpr std::array<uint16_t, kFoldedUnits> kFoldedBytes = BuildFoldedBytes();

// Eight bytes of a text and the same bytes folded, as little-endian words: the words that the text
// and its hash take.
struct TBytesFolded {
  uint64_t Bytes;
  uint64_t Folded;
};

// Four units of a little-endian word, each below 0x2000, as four bytes and their folded forms in
// the low 32 bits of each.
[[gnu::always_inline]] inline TBytesFolded FourUnitsToBytes(uint64_t units) {
  uint32_t bytes = 0;
  uint32_t folded = 0;
#pragma GCC unroll 4
  for (unsigned k = 0; k < 4; ++k) {
    const uint32_t entry = kFoldedBytes[static_cast<uint16_t>(units >> (16 * k))];
    bytes |= (entry & 0xFF) << (8 * k);
    folded |= (entry >> 8) << (8 * k);
  }
  return {bytes, folded};
}

// Eight units at units (little-endian) as eight bytes and their folded forms; false when one of
// them is 0x2000 or above (the table ends there, and a surrogate is among those). Always inlined:
// it is the inner step of the conversion of every string cell.
[[gnu::always_inline]] inline bool EightUnitsToBytes(const uint8_t* units, TBytesFolded& out) {
#if defined(__SSE2__)
  // Latin and А-я, most of any text, without the table: U+0410-U+044F are 0xC0-0xFF. Their
  // capitals, A-Z (0x41-0x5A) and А-Я (0xC0-0xDF), fold by adding 0x20 to the byte.
  const __m128i wide = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i zero = _mm_setzero_si128();
  const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(wide, _mm_set1_epi16(-0x80)), zero);
  const __m128i cyrillic = _mm_cmpeq_epi16(
      _mm_and_si128(_mm_sub_epi16(wide, _mm_set1_epi16(0x410)), _mm_set1_epi16(-0x40)), zero);
  if (_mm_movemask_epi8(_mm_or_si128(ascii, cyrillic)) == 0xFFFF) {
    const __m128i bytes =
        _mm_sub_epi16(wide, _mm_and_si128(cyrillic, _mm_set1_epi16(0x410 - 0xC0)));
    const __m128i latinCapital = _mm_and_si128(_mm_cmpgt_epi16(bytes, _mm_set1_epi16(0x40)),
                                               _mm_cmpgt_epi16(_mm_set1_epi16(0x5B), bytes));
    const __m128i cyrillicCapital = _mm_cmpgt_epi16(_mm_set1_epi16(0xE0), bytes);
    const __m128i capital = _mm_or_si128(latinCapital, _mm_and_si128(cyrillic, cyrillicCapital));
    const __m128i folded = _mm_add_epi16(bytes, _mm_and_si128(capital, _mm_set1_epi16(0x20)));
    uint8_t packed[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(packed), _mm_packus_epi16(bytes, folded));
    out = {LoadUInt64LE(packed), LoadUInt64LE(packed + 8)};
    return true;
  }
#endif
  constexpr uint64_t kHighUnitBits = 0xE000E000E000E000ull;
  const uint64_t low = LoadUInt64LE(units);
  const uint64_t high = LoadUInt64LE(units + 8);
  if (((low | high) & kHighUnitBits) != 0) return false;
  const TBytesFolded first = FourUnitsToBytes(low);
  const TBytesFolded second = FourUnitsToBytes(high);
  out = {first.Bytes | second.Bytes << 32, first.Folded | second.Folded << 32};
  return true;
}

// The 1251 form of length units at text written to out (room for length bytes) with its folded
// hash, in one pass, for the usual text whose every unit is below 0x2000 and so one byte of the
// code page; false for any other text (out then holds nothing useful).
bool WideToTextHashed(const OLECHAR* text, size_t length, char* out, uint32_t& hash) {
  if constexpr (!kHostIsLittleEndian) return false;  // units read four to a little-endian word
  const auto* units = reinterpret_cast<const uint8_t*>(text);
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  TFoldedTextHash folded(length);
  TBytesFolded words{};
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    if (!EightUnitsToBytes(units + 2 * i, words)) return false;
    StoreUInt64LE(bytes + i, words.Bytes);
    folded.AddFoldedWord(words.Folded);
  }
  const size_t rest = length - i;
  uint64_t tail = 0;
  if (rest != 0 && length >= 8) {
    // The last eight units again, overlapping the words above; the hash takes their new bytes.
    if (!EightUnitsToBytes(units + 2 * (length - 8), words)) return false;
    StoreUInt64LE(bytes + length - 8, words.Bytes);
    tail = words.Folded >> (8 * (8 - rest));
  } else {
    for (size_t k = 0; k < rest; ++k) {
      const char16_t unit = static_cast<char16_t>(text[k]);
      if (unit >= kFoldedUnits) return false;
      const uint16_t entry = kFoldedBytes[unit];
      bytes[k] = static_cast<uint8_t>(entry);
      tail |= static_cast<uint64_t>(entry >> 8) << (8 * k);
    }
  }
  hash = folded.FinishFolded(tail);
  return true;
}

}  // namespace

std::string WideToText(const OLECHAR* text, size_t length) {
  std::string out(length, '\0');
  if (length != 0) out.resize(WideToTextInto(text, length, out.data()));
  return out;
}

std::string BstrToText(BSTR text) {
  if (text == nullptr) return std::string();
  return WideToText(text, BstrLength(text));
}

TBstrText::TBstrText(BSTR text) {
  const size_t length = BstrLength(text);
  char* out = Small;
  if (length > sizeof Small) {
    Large.reset(new char[length]);
    out = Large.get();
  }
  if (WideToTextHashed(text, length, out, Hash)) {
    Size = length;
    return;
  }
  Size = WideToTextInto(text, length, out);
  Hash = HashFoldedText(std::string_view(out, Size));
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
    result[i] = static_cast<OLECHAR>(kUnits[static_cast<unsigned char>(text[i])]);
  return result;
}

}  // namespace morvanix::platform
