#include "platform/key_hash.h"

#include "platform/little_endian.h"
#include "platform/random_seed.h"

namespace morvanix::platform {

namespace {

// The seed of the process's hashes: the system's random source gives it as the program starts
// (ProcessHashKeys below), or a test or a fuzzer fixes it with SetHashSeed before any hash table
// has slots. Plain words, never freed.
uint64_t ProcessSeed = 0;
bool KeysHeld = false;  // a hash table has slots: the keys stay as they are

THashKeys FirstKeys() {
  ProcessSeed = RandomSeed();
  return HashKeysOf(ProcessSeed);
}

// The THash of the size bytes at at, read a word at a time; the last bytes as one word
// overlapping the words before, when there are eight bytes at all.
template <class THash>
uint32_t HashWords(THash hash, const uint8_t* at, size_t size) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) hash.AddWord(LoadUInt64LE(at + i));
  const size_t rest = size - i;
  uint64_t tail = 0;
  if (rest != 0 && size >= 8) {
    tail = LoadUInt64LE(at + size - 8) >> (8 * (8 - rest));
  } else {
    for (size_t k = 0; k < rest; ++k) tail |= static_cast<uint64_t>(at[k]) << (8 * k);
  }
  return hash.Finish(tail);
}

}  // namespace

THashKeys HashKeysOf(uint64_t seed) {
  return {MixWord64(seed ^ 0x243f6a8885a308d3ull), MixWord64(seed ^ 0x13198a2e03707344ull) | 1};
}

// Made before every static object of default priority (101 is the first a program may ask for),
// so that no hash, not even one a static object makes, takes other keys.
THashKeys detail::ProcessHashKeys __attribute__((init_priority(101))) = FirstKeys();

uint64_t HashSeed() { return ProcessSeed; }

bool SetHashSeed(uint64_t seed) {
  if (KeysHeld) return false;
  ProcessSeed = seed;
  detail::ProcessHashKeys = HashKeysOf(seed);
  return true;
}

void HoldHashKeys() { KeysHeld = true; }

uint32_t HashFoldedText(std::string_view text) { return HashFoldedText(text, HashKeys()); }

uint32_t HashFoldedText(std::string_view text, const THashKeys& keys) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return HashWords(TFoldedTextHash(text.size(), keys), bytes, text.size());
}

uint32_t HashBytes(const void* bytes, size_t size) {
  return HashWords(TWordHash<false>(size), static_cast<const uint8_t*>(bytes), size);
}

}  // namespace morvanix::platform
