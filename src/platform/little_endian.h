#pragma once

// Little-endian coding of integers and doubles in byte buffers: the one place where the component
// lays numbers out as bytes (compiled patterns, hashed words, value keys, table streams), so that the
// bytes are the same on every host whatever its own byte order.

#include <bit>
#include <cstdint>
#include <cstring>

namespace morvanix::platform {

// Whether the host's own layout of numbers already is little-endian; blocks of numbers can then be
// copied as they are.
inline constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;

// On a little-endian host each is one copy of the bytes (one move once compiled); elsewhere the
// bytes are put together one by one.
inline void StoreUInt32LE(uint8_t* at, uint32_t value) {
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(at, &value, sizeof value);
  } else {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
  }
}

inline uint32_t LoadUInt32LE(const uint8_t* at) {
  if constexpr (kHostIsLittleEndian) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  } else {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
  }
}

inline void StoreInt32LE(uint8_t* at, int32_t value) {
  StoreUInt32LE(at, static_cast<uint32_t>(value));
}

inline int32_t LoadInt32LE(const uint8_t* at) { return static_cast<int32_t>(LoadUInt32LE(at)); }

inline void StoreUInt64LE(uint8_t* at, uint64_t value) {
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(at, &value, sizeof value);
  } else {
    StoreUInt32LE(at, static_cast<uint32_t>(value));
    StoreUInt32LE(at + 4, static_cast<uint32_t>(value >> 32));
  }
}

inline uint64_t LoadUInt64LE(const uint8_t* at) {
  if constexpr (kHostIsLittleEndian) {
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  } else {
    return static_cast<uint64_t>(LoadUInt32LE(at)) | static_cast<uint64_t>(LoadUInt32LE(at + 4))
                                                         << 32;
  }
}

// A double as the eight bytes of its IEEE-754 form, least significant first.
inline void StoreDoubleLE(uint8_t* at, double value) {
  StoreUInt64LE(at, std::bit_cast<uint64_t>(value));
}

inline double LoadDoubleLE(const uint8_t* at) { return std::bit_cast<double>(LoadUInt64LE(at)); }

}  // namespace morvanix::platform
