#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::platform {

// The one letter-case table of the component, for Windows-1251: A-Z and a-z, А-Я and а-я, Ё and ё,
// and the other Cyrillic capitals of the code page with their small forms. Every case-insensitive
// comparison, the regular-expression engine and the collation use it.

namespace detail {

struct TCaseTables {
  std::array<uint8_t, 256> Lower{};
  std::array<uint8_t, 256> Upper{};
};

// Capital -> small pairs outside the two contiguous alphabets.
inline constexpr uint8_t kOtherCasePairs[][2] = {
    {0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};

constexpr TCaseTables MakeCaseTables() {
  TCaseTables t;
  for (int c = 0; c < 256; ++c) {
    t.Lower[c] = static_cast<uint8_t>(c);
    t.Upper[c] = static_cast<uint8_t>(c);
  }
  auto pair = [&t](int capital, int small) {
    t.Lower[capital] = static_cast<uint8_t>(small);
    t.Upper[small] = static_cast<uint8_t>(capital);
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
  for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 32);
  for (const auto& p : kOtherCasePairs) pair(p[0], p[1]);
  return t;
}

// Constant from the program's start, and usable in constant expressions, so that other tables
// (platform/wide_text.cpp) can be made from it when compiled.
inline constexpr TCaseTables kCaseTables = MakeCaseTables();

}  // namespace detail

// 256 bytes: the lower-case form of every byte value. Inline, since the hash of every string cell
// folds through it.
inline const uint8_t* LowerTable() { return detail::kCaseTables.Lower.data(); }
// 256 bytes: the upper-case form of every byte value (the inverse of the lower-case pairs).
const uint8_t* UpperTable();

inline uint8_t LowerChar(uint8_t c) { return LowerTable()[c]; }
inline uint8_t UpperChar(uint8_t c) { return UpperTable()[c]; }

std::string LowerText(std::string_view text);
std::string UpperText(std::string_view text);

// True when the texts are equal after case folding.
bool SameText(std::string_view a, std::string_view b);

}  // namespace morvanix::platform
