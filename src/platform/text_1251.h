#pragma once

// Compile-time conversion of UTF-8 source literals into Windows-1251 bytes, so that every compiler
// (GCC, mingw, clang) produces the same bytes whatever its execution character set.
//
//   using namespace morvanix::literals;
//   std::string_view message = "Неправильный индекс списка"_1251;
//
// A character that Windows-1251 cannot hold is a compile error.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvanix {
namespace text1251_detail {

template <std::size_t N>
struct Utf8Literal {
  char Bytes[N]{};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) Bytes[i] = text[i];
  }
};

// The code point of each byte 0x80..0xFF of Windows-1251 (0 where the code page has a hole).
inline constexpr char16_t kHighHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Windows-1251 byte of a code point, or -1 when the code page has none.
constexpr int ByteOfCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHighHalf[i] != 0 && kHighHalf[i] == cp) return 0x80 + i;
  return -1;
}

template <std::size_t N>
struct Converted {
  char Bytes[N]{};
  std::size_t Length = 0;
};

void InvalidUtf8OrNotIn1251();  // never defined: calling it in a constant expression fails

template <std::size_t N>
constexpr Converted<N> Convert(const Utf8Literal<N>& source) {
  Converted<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {  // the last byte is the literal's terminator
    unsigned char lead = static_cast<unsigned char>(source.Bytes[i]);
    char32_t cp = 0;
    int extra = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      extra = 2;
    } else {
      InvalidUtf8OrNotIn1251();
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      if (i + 1 >= N) InvalidUtf8OrNotIn1251();
      cp = (cp << 6) | (static_cast<unsigned char>(source.Bytes[i]) & 0x3F);
    }
    int byte = ByteOfCodePoint(cp);
    if (byte < 0) InvalidUtf8OrNotIn1251();
    out.Bytes[out.Length++] = static_cast<char>(byte);
  }
  out.Bytes[out.Length] = '\0';
  return out;
}

template <Utf8Literal S>
struct Holder {
  static constexpr Converted<sizeof(S.Bytes)> Value = Convert(S);
  static constexpr std::string_view View{Value.Bytes, Value.Length};
};

template <char... Cs>
struct CharPack {
  static constexpr char Text[sizeof...(Cs) + 1] = {Cs..., '\0'};
};

}  // namespace text1251_detail

namespace literals {

// "текст"_1251: the Windows-1251 bytes of a UTF-8 literal, NUL-terminated, in static storage.
#if defined(__clang__)
// clang 14 crashes whenever it prints a literal of the class-type form below (it does so in notes
// on constant evaluation, e.g. for `std::string s("..."_1251)`), so clang gets the character-pack
// form, an extension it supports, with the same result.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
template <typename C, C... Cs>
constexpr std::string_view operator""_1251() {
  return text1251_detail::Holder<text1251_detail::Utf8Literal<sizeof...(Cs) + 1>(
      text1251_detail::CharPack<Cs...>::Text)>::View;
}
#pragma clang diagnostic pop
#else
template <text1251_detail::Utf8Literal S>
constexpr std::string_view operator""_1251() {
  return text1251_detail::Holder<S>::View;
}
#endif

}  // namespace literals

}  // namespace morvanix
