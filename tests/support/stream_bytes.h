#pragma once

// Table stream bytes spelled out for tests: little-endian int32s, single bytes and raw texts.
//
//   TBytes().I(1).Column(COLUMN_STRING, "Name").I(1).I(0).I(1).C("a").Get()

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvanix::testing {

class TBytes {
 public:
  TBytes& I(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) Data += static_cast<char>((bits >> shift) & 0xFF);
    return *this;
  }
  TBytes& B(uint8_t value) {
    Data += static_cast<char>(value);
    return *this;
  }
  // The 8 bytes of a little-endian IEEE double.
  TBytes& D(double value) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8) Data += static_cast<char>((bits >> shift) & 0xFF);
    return *this;
  }
  TBytes& S(std::string_view text) {
    Data += text;
    return *this;
  }
  // A counted text: its length, then its bytes.
  TBytes& C(std::string_view text) { return I(static_cast<int32_t>(text.size())).S(text); }
  // A column header.
  TBytes& Column(uint8_t type, std::string_view name) { return B(type).C(name); }
  const std::string& Get() const { return Data; }
  size_t Size() const { return Data.size(); }

 private:
  std::string Data;
};

}  // namespace morvanix::testing
