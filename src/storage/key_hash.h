#pragma once

// 32-bit hashes of the keys of hash tables (storage/hash_slots.h): every bit of the key reaches
// the high bits, which pick a key's first slot, and the low bits, which the slots keep beside it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvanix {

inline uint32_t HashWord64(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdull;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ull;
  key ^= key >> 33;
  return static_cast<uint32_t>(key);
}

inline uint32_t HashWord32(uint32_t key) {
  key ^= key >> 16;
  key *= 0x85ebca6bu;
  key ^= key >> 13;
  key *= 0xc2b2ae35u;
  key ^= key >> 16;
  return key;
}

// The hash of text after case folding with the 1251 case table, so that texts equal without
// regard to case hash alike.
uint32_t HashFoldedText(std::string_view text);

// The hash of bytes exactly as they are.
uint32_t HashBytes(const void* bytes, size_t size);

}  // namespace morvanix
