/*
 * Checks the loading and storing of integers and doubles as bytes, least significant first. Most
 * tests compare against bytes written out by hand, so that a store and a load with the same
 * mistake cannot cancel out.
 */
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace morvanix::platform {
namespace {

TEST(LittleEndian, Int32sAreLaidOutLeastSignificantByteFirst) {
  struct Case {
    int32_t Value;
    uint8_t Bytes[4];
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {3, {3, 0, 0, 0}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {std::numeric_limits<int32_t>::min(), {0, 0, 0, 0x80}},
      {std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    uint8_t bytes[4] = {};
    StoreInt32LE(bytes, c.Value);
    EXPECT_EQ(std::memcmp(bytes, c.Bytes, 4), 0) << c.Value;
    EXPECT_EQ(LoadInt32LE(c.Bytes), c.Value);
    // The unsigned load sees the same four bytes: those of -1 read as 4294967295.
    EXPECT_EQ(LoadUInt32LE(c.Bytes), static_cast<uint32_t>(c.Value));
  }
}

TEST(LittleEndian, DoublesAreTheirIeeeBitsLeastSignificantByteFirst) {
  // 1.5 has the bits 0x3FF8000000000000, so its last two bytes are F8 3F. 5e-324 is the smallest
  // positive double, with only the lowest bit set.
  struct Case {
    double Value;
    uint8_t Bytes[8];
  } cases[] = {
      {1.5, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {-2.0, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0x80}},
      {5e-324, {1, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t bytes[8] = {};
    StoreDoubleLE(bytes, c.Value);
    EXPECT_EQ(std::memcmp(bytes, c.Bytes, 8), 0) << c.Value;
    const double back = LoadDoubleLE(c.Bytes);
    EXPECT_EQ(back, c.Value);
    // Negative zero compares equal to zero, so the sign has to be checked apart from the value.
    EXPECT_EQ(std::signbit(back), std::signbit(c.Value));
  }
}

TEST(LittleEndian, UInt64sKeepBothHalvesInPlace) {
  uint8_t bytes[8] = {};
  StoreUInt64LE(bytes, 0x0102030405060708ull);
  // All eight bytes differ, so swapped halves or a reversed order cannot go unseen.
  const uint8_t expected[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  EXPECT_EQ(LoadUInt64LE(bytes), 0x0102030405060708ull);
}

TEST(LittleEndian, NaNPayloadsSurviveTheRoundTrip) {
  const uint8_t quiet[8] = {0x2A, 0, 0, 0, 0, 0, 0xF8, 0x7F};
  uint8_t bytes[8] = {};
  StoreDoubleLE(bytes, LoadDoubleLE(quiet));
  // A NaN is unequal even to itself, so the bytes are compared; the 0x2A in the lowest byte is the
  // payload that must survive.
  EXPECT_EQ(std::memcmp(bytes, quiet, 8), 0);
}

}  // namespace
}  // namespace morvanix::platform
