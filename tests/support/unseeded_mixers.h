#pragma once

// The inverses of the word mixers of platform/key_hash.h taken without a seed, so that a test can
// make the keys that a file would carry against a mixer it knows: UnmixWord32(h) is the key
// whose unseeded 32-bit hash is h, UnmixWord64(h) the word that MixWord64 takes to h.

#include <cstdint>

namespace morvanix::testing {

// The inverse of an odd number modulo 2^32 or 2^64 (Newton's iteration).
template <class TWord>
TWord InverseOfOdd(TWord c) {
  TWord inverse = c;
  for (int i = 0; i < 6; ++i) inverse *= 2 - c * inverse;
  return inverse;
}

// Undoes k ^= k >> 16; k *= 0x85ebca6b; k ^= k >> 13; k *= 0xc2b2ae35; k ^= k >> 16, last first.
inline uint32_t UnmixWord32(uint32_t x) {
  x ^= x >> 16;
  x *= InverseOfOdd<uint32_t>(0xc2b2ae35u);
  x ^= x >> 13;
  x ^= x >> 26;
  x *= InverseOfOdd<uint32_t>(0x85ebca6bu);
  x ^= x >> 16;
  return x;
}

inline uint64_t UnmixWord64(uint64_t x) {
  x ^= x >> 33;
  x *= InverseOfOdd<uint64_t>(0xc4ceb9fe1a85ec53ull);
  x ^= x >> 33;
  x *= InverseOfOdd<uint64_t>(0xff51afd7ed558ccdull);
  x ^= x >> 33;
  return x;
}

}  // namespace morvanix::testing
