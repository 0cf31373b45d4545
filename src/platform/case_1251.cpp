#include "platform/case_1251.h"

#include <array>

namespace morvanix::platform {
namespace {

struct CaseTables {
  std::array<uint8_t, 256> Lower{};
  std::array<uint8_t, 256> Upper{};
};

// Capital → small pairs outside the two contiguous alphabets.
constexpr uint8_t kOtherPairs[][2] = {
    {0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};

constexpr CaseTables MakeTables() {
  CaseTables t;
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
  for (const auto& p : kOtherPairs) pair(p[0], p[1]);
  return t;
}

constexpr CaseTables kTables = MakeTables();

}  // namespace

constexpr std::array<uint8_t, 256> detail::kLowerBytes = kTables.Lower;

const uint8_t* UpperTable() { return kTables.Upper.data(); }

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kTables.Lower[static_cast<uint8_t>(c)]);
  return out;
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kTables.Upper[static_cast<uint8_t>(c)]);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kTables.Lower[static_cast<uint8_t>(a[i])] != kTables.Lower[static_cast<uint8_t>(b[i])])
      return false;
  return true;
}

}  // namespace morvanix::platform
