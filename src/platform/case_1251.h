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
// The lower-case form of every byte value (case_1251.cpp), constant from the program's start.
extern const std::array<uint8_t, 256> kLowerBytes;
}  // namespace detail

// 256 bytes: the lower-case form of every byte value. Inline, since the hash of every string cell
// folds through it.
inline const uint8_t* LowerTable() { return detail::kLowerBytes.data(); }
// 256 bytes: the upper-case form of every byte value (the inverse of the lower-case pairs).
const uint8_t* UpperTable();

inline uint8_t LowerChar(uint8_t c) { return LowerTable()[c]; }
inline uint8_t UpperChar(uint8_t c) { return UpperTable()[c]; }

std::string LowerText(std::string_view text);
std::string UpperText(std::string_view text);

// True when the texts are equal after case folding.
bool SameText(std::string_view a, std::string_view b);

}  // namespace morvanix::platform
