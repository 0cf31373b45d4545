#pragma once

// 32-bit hashes of the keys of hash tables (storage/hash_slots.h): every bit of the key reaches
// the high bits, which pick a key's first slot, and the low bits, which the slots keep beside it.
//
// Every hash is keyed by a seed chosen once per process from the system's random source, so that
// no file or script can pick keys that meet in one place of a table: keys that crowd one process's
// slots spread in another's. Nothing the component shows or writes depends on a hash, so nothing
// depends on the seed either.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/case_1251.h"

namespace morvanix::platform {

// The keys every hash mixes in, made from a seed.
struct THashKeys {
  uint64_t Word;        // XORed into a key before it is mixed
  uint64_t SizeFactor;  // odd: a text's length times it starts the text's hash
};
THashKeys HashKeysOf(uint64_t seed);

// The keys of the process's hashes, kept by key_hash.cpp: made from the system's random source
// before the program's other static objects are made, so that every hash takes them.
namespace detail {
extern THashKeys ProcessHashKeys;
}  // namespace detail
inline const THashKeys& HashKeys() { return detail::ProcessHashKeys; }

// The seed the process's keys were made from.
uint64_t HashSeed();
// For tests and fuzzers only, so that a run can be repeated: makes the keys from seed. Only before
// any hash table has slots; false, changing nothing, afterwards (the tables rely on the keys).
bool SetHashSeed(uint64_t seed);
// Called by every hash table as it takes slots: from then on the keys hold.
void HoldHashKeys();

// The 64-bit finaliser of MurmurHash3: a bijection in which every bit of x reaches every bit of
// the result. It takes two multiplications with a shift between them: one multiplication passes a
// difference in the top bit through unchanged, whatever the other bits, and texts built on that
// would meet under every seed.
inline uint64_t MixWord64(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

// The 32-bit finaliser of MurmurHash3: a bijection in which every bit of x reaches every bit of
// the result.
inline uint32_t MixWord32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x85ebca6bu;
  x ^= x >> 13;
  x *= 0xc2b2ae35u;
  x ^= x >> 16;
  return x;
}

inline uint32_t HashWord32(uint32_t key) {
  return MixWord32(key ^ static_cast<uint32_t>(HashKeys().Word >> 32));
}

// The hash of an 8-byte key (a number cell's bits). 32-bit code makes each 64-bit multiplication
// of MixWord64 from three, so it mixes the two halves with the 32-bit finaliser instead: the high
// half first, into the low one. For either half fixed, keys that differ in the other never meet
// (each step is a bijection), and which keys meet otherwise depends on the seed.
inline uint32_t HashWord64(uint64_t key) {
  const uint64_t keyed = key ^ HashKeys().Word;
  if constexpr (sizeof(void*) < sizeof(uint64_t)) {
    return MixWord32(static_cast<uint32_t>(keyed) ^ MixWord32(static_cast<uint32_t>(keyed >> 32)));
  } else {
    return static_cast<uint32_t>(MixWord64(keyed));
  }
}

// FoldCaseWord through the case table, byte by byte, for words of four or eight bytes. Inline and
// unrolled: a text with a byte of 0x80-0xBF (№, «», ё and the like) takes it for every such word.
template <class TWord>
inline TWord FoldCaseWordByTable(TWord word) {
  const uint8_t* lower = LowerTable();
  TWord folded = 0;
#pragma GCC unroll 8
  for (unsigned k = 0; k < 8 * sizeof(TWord); k += 8)
    folded |= static_cast<TWord>(lower[static_cast<uint8_t>(word >> k)]) << k;
  return folded;
}

// FoldCaseWord of the bytes of a word of four or eight bytes.
template <class TWord>
inline TWord FoldCaseBytes(TWord word) {
  constexpr TWord kHighBits = static_cast<TWord>(0x8080808080808080ull);
  constexpr TWord kLowBits = static_cast<TWord>(0x7F7F7F7F7F7F7F7Full);
  // Bytes 0x80-0xBF (bit 7 without bit 6) hold the code page's other capitals and small letters
  // in no pattern: a word with one of them goes through the table.
  if ((word & ~(word << 1) & kHighBits) != 0) return FoldCaseWordByTable(word);
  // Elsewhere the capitals are A-Z (bit 7 clear, 0x41-0x5A) and 0xC0-0xDF, the bytes above 0xBF
  // without bit 5: each gets bit 5. Sums of the low seven bits never carry into the next byte.
  const TWord low = word & kLowBits;
  const TWord fromA = low + static_cast<TWord>(0x3F3F3F3F3F3F3F3Full);  // bit 7 set from 0x41 up
  const TWord pastZ = low + static_cast<TWord>(0x2525252525252525ull);  // bit 7 set from 0x5B up
  const TWord latin = fromA & ~pastZ & ~word & kHighBits;
  return word | ((latin | (word & kHighBits)) >> 2);
}

// The lower-case form of each of the eight bytes of word by the 1251 case table
// (platform/case_1251.h), and every other byte as it is. 32-bit code folds the two halves apart:
// it would carry each sum above from one half into the other, not knowing that nothing carries.
inline uint64_t FoldCaseWord(uint64_t word) {
  if constexpr (sizeof(void*) < sizeof(uint64_t)) {
    return FoldCaseBytes(static_cast<uint32_t>(word)) |
           uint64_t{FoldCaseBytes(static_cast<uint32_t>(word >> 32))} << 32;
  } else {
    return FoldCaseBytes(word);
  }
}

// A 32-bit hash taken eight bytes at a time (as a little-endian word), so that a converter can
// hash the bytes it makes as it makes them. Add every whole word in order, then Finish with the
// last size % 8 bytes in the low bytes of a word (zero above). The keys start the state, the size
// times one of them; each word is mixed in whole. With kFoldCase, texts that the 1251 case table
// makes equal hash alike, and every other difference counts.
//
// The state is 32 bits and each word takes one 32 x 32 -> 64-bit multiplication, which 32-bit
// code makes in one instruction: the state with the word's low half, times the high half blinded
// by a key, and the two halves of the product folded together, the state added to the high half
// so that a factor of zero cannot clear it. Which differences of the words meet depends on that
// key and on the state the keys started, so crafted texts meet under one seed only; the last step
// mixes every bit of the state into every bit of the hash.
template <bool kFoldCase>
class TWordHash {
 public:
  explicit TWordHash(size_t size) : TWordHash(size, HashKeys()) {}
  TWordHash(size_t size, const THashKeys& keys)
      : State(static_cast<uint32_t>(keys.Word) ^
              static_cast<uint32_t>(size) * static_cast<uint32_t>(keys.SizeFactor)),
        Blind(static_cast<uint32_t>(keys.SizeFactor >> 32)) {}
  void AddWord(uint64_t word) { State = MixIn(Fold(word)); }
  uint32_t Finish(uint64_t tail) const { return MixWord32(MixIn(Fold(tail))); }
  // The same for a word and a tail that a converter has folded already (FoldCaseWord of them),
  // as it made their bytes.
  void AddFoldedWord(uint64_t folded) { State = MixIn(folded); }
  uint32_t FinishFolded(uint64_t foldedTail) const { return MixWord32(MixIn(foldedTail)); }

 private:
  static uint64_t Fold(uint64_t word) {
    if constexpr (kFoldCase) {
      return FoldCaseWord(word);
    } else {
      return word;
    }
  }
  uint32_t MixIn(uint64_t word) const {
    const uint32_t mixed = State ^ static_cast<uint32_t>(word);
    const uint64_t product = uint64_t{mixed} * (static_cast<uint32_t>(word >> 32) ^ Blind);
    return static_cast<uint32_t>(product) ^ (static_cast<uint32_t>(product >> 32) + mixed);
  }

  uint32_t State;
  uint32_t Blind;  // XORed into the high half of every word
};

// The hash of a 1251 text without regard to letter case.
using TFoldedTextHash = TWordHash<true>;

// TFoldedTextHash of a whole text.
uint32_t HashFoldedText(std::string_view text);
// The same with the keys given (tests compare seeds with it).
uint32_t HashFoldedText(std::string_view text, const THashKeys& keys);

// The hash of bytes exactly as they are.
uint32_t HashBytes(const void* bytes, size_t size);

}  // namespace morvanix::platform
