#include "platform/key_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/case_1251.h"
#include "platform/random_seed.h"
#include "support/hash_seed.h"
#include "support/unseeded_mixers.h"

namespace morvanix {
namespace {

// Any two bytes the case table pairs hash alike at every position of a text, in the eight-byte
// words and in the tail, so that texts equal without regard to case always meet in the pool.
TEST(KeyHashTest, TextsEqualWithoutRegardToCaseHashAlike) {
  const uint8_t* lower = platform::LowerTable();
  for (size_t size : {1u, 7u, 8u, 13u, 24u}) {
    for (size_t position = 0; position < size; ++position) {
      for (int a = 0; a < 256; ++a) {
        const int b = lower[a];
        if (a == b) continue;
        std::string first(size, 'x');
        std::string second(size, 'X');
        first[position] = static_cast<char>(a);
        second[position] = static_cast<char>(b);
        ASSERT_EQ(platform::HashFoldedText(first), platform::HashFoldedText(second))
            << "byte " << a << " at " << position << " of " << size;
      }
    }
  }
}

// The fold of a word, and of each half, is the case table's, byte by byte, for every byte at
// every place among bytes of every kind (letters of both cases, 0x80-0xBF, zero).
TEST(KeyHashTest, FoldingAWordIsTheCaseTableByteByByte) {
  const uint8_t* lower = platform::LowerTable();
  const uint64_t fillers[] = {0, 0x5858585858585858ull, 0xA8C1E241B8DF5AFFull,
                              0x8081BFAA407B5B60ull};
  for (uint64_t filler : fillers) {
    for (int shift = 0; shift < 64; shift += 8) {
      for (uint64_t byte = 0; byte < 256; ++byte) {
        const uint64_t word = (filler & ~(uint64_t{0xFF} << shift)) | byte << shift;
        uint64_t expected = 0;
        for (int k = 0; k < 64; k += 8) expected |= uint64_t{lower[(word >> k) & 0xFF]} << k;
        ASSERT_EQ(platform::FoldCaseWord(word), expected) << std::hex << word;
        // The four-byte form, which 32-bit code takes for each half.
        ASSERT_EQ(platform::FoldCaseBytes(static_cast<uint32_t>(word >> 32)),
                  static_cast<uint32_t>(expected >> 32))
            << std::hex << word;
      }
    }
  }
}

// Texts that differ in one byte, in the words or in the tail, hash apart unless the case table
// pairs the two bytes: among them every two bytes of 0x80-0xBF (where «»–—№Ёё“” lie) that are no
// case pair, and '[' beside '{'.
TEST(KeyHashTest, TextsDifferingInOneByteTheCaseTableKeepsApartHashApart) {
  const uint8_t* lower = platform::LowerTable();
  for (size_t size : {3u, 8u, 13u}) {
    for (size_t position : {size_t{0}, size - 1}) {
      for (int a = 0; a < 256; ++a) {
        for (int b = a + 1; b < 256; ++b) {
          if (lower[a] == lower[b]) continue;
          std::string first(size, 'x');
          std::string second(size, 'x');
          first[position] = static_cast<char>(a);
          second[position] = static_cast<char>(b);
          ASSERT_NE(platform::HashFoldedText(first), platform::HashFoldedText(second))
              << "bytes " << a << " and " << b << " at " << position << " of " << size;
        }
      }
    }
  }
}

// Texts that differ otherwise, or only in length, mostly hash apart.
TEST(KeyHashTest, DifferentTextsHashApart) {
  EXPECT_NE(platform::HashFoldedText("abc"), platform::HashFoldedText("abd"));
  EXPECT_NE(platform::HashFoldedText("abcdefgh1"), platform::HashFoldedText("abcdefgh2"));
  EXPECT_NE(platform::HashFoldedText(std::string_view("a\0", 2)), platform::HashFoldedText("a"));
  EXPECT_NE(platform::HashFoldedText("0123456789"), platform::HashFoldedText("0123456788"));
}

// Differences at the top of two words, of the kind that passes a multiplication unchanged and so
// would meet under every seed if one multiplication alone mixed each word in.
TEST(KeyHashTest, TextsDifferingAtTheTopOfTwoWordsHashApart) {
  const std::string base = "abcdefghijklmnopqrstuvwxyz";
  // The bytes whose bit 7 the other text flips: bit 63 of one word, then bits 63 and 31 (or 63
  // alone) of the next.
  const std::vector<size_t> flips[] = {{7, 11, 15}, {7, 15}, {15, 19, 23}, {7, 15, 23}};
  for (const std::vector<size_t>& bytes : flips) {
    std::string other = base;
    for (size_t at : bytes) other[at] = static_cast<char>(other[at] ^ 0x80);
    EXPECT_NE(platform::HashFoldedText(base), platform::HashFoldedText(other)) << bytes[0];
  }
}

// A word whose high half meets the key that blinds the high halves, so that its factor in the
// state's multiplication is zero, still leaves the words before it counting.
TEST(KeyHashTest, AWordWithAZeroFactorKeepsTheWordsBefore) {
  const platform::THashKeys keys = platform::HashKeysOf(7);
  const uint64_t zeroFactor = (keys.SizeFactor >> 32) << 32 | 0x12345678u;
  std::vector<uint32_t> hashes;
  for (uint64_t first = 0; first < 16; ++first) {
    platform::TWordHash<false> hash(24, keys);
    hash.AddWord(first);
    hash.AddWord(zeroFactor);
    hashes.push_back(hash.Finish(0));
  }
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::unique(hashes.begin(), hashes.end()), hashes.end());
}

// Texts whose hashes under one seed all start with eight zero bits, and so would crowd the first
// 1/256 of any table's slots, spread under another seed as any texts do.
TEST(KeyHashTest, TextsCrowdedUnderOneSeedSpreadUnderAnother) {
  const platform::THashKeys crowded = platform::HashKeysOf(1);
  const platform::THashKeys other = platform::HashKeysOf(2);
  std::vector<std::string> texts;
  for (uint32_t k = 0; texts.size() < 300; ++k) {
    const std::string text = "text " + std::to_string(k);
    if (platform::HashFoldedText(text, crowded) >> 24 == 0) texts.push_back(text);
  }
  int stillCrowded = 0;
  for (const std::string& text : texts)
    stillCrowded += platform::HashFoldedText(text, other) >> 24 == 0;
  EXPECT_LE(stillCrowded, 8);  // about 300 / 256 by chance
}

// Keys made so that the word mixers without the process's seed give them the hashes 0, 1, 2, ...
// (one crowd at the first slot of any table, as a file could make them for a known mixer) spread
// over the slots under the seed.
TEST(KeyHashTest, WordsCraftedForTheMixersWithoutASeedSpread) {
  using testing::UnmixWord32;
  using testing::UnmixWord64;
  ASSERT_EQ(platform::MixWord64(UnmixWord64(12345)), 12345u);
  int crowded32 = 0;
  int crowded64 = 0;
  for (uint32_t k = 0; k < 1000; ++k) {
    crowded32 += platform::HashWord32(UnmixWord32(k)) >> 24 == 0;
    crowded64 += platform::HashWord64(UnmixWord64(k)) >> 24 == 0;
  }
  EXPECT_LE(crowded32, 16);  // about 1000 / 256 by chance
  EXPECT_LE(crowded64, 16);
}

// The seed is the one MORVANIX_HASH_SEED asks for in a test run that sets it, and it holds once a
// hash table has slots.
TEST(KeyHashTest, TheSeedAskedForHoldsOnceATableHasSlots) {
  std::optional<uint64_t> wanted;
  ASSERT_TRUE(testing::HashSeedFromEnvironment(wanted));
  const uint64_t seed = platform::HashSeed();
  if (wanted) {
    EXPECT_EQ(seed, *wanted);
  }
  const platform::THashKeys keys = platform::HashKeys();
  EXPECT_EQ(keys.Word, platform::HashKeysOf(seed).Word);
  platform::HoldHashKeys();
  EXPECT_FALSE(platform::SetHashSeed(seed + 1));
  EXPECT_EQ(platform::HashSeed(), seed);
  EXPECT_EQ(platform::HashKeys().Word, keys.Word);
}

TEST(KeyHashTest, TheSystemSourceGivesAnotherSeedEachTime) {
  EXPECT_NE(platform::RandomSeed(), platform::RandomSeed());
}

}  // namespace
}  // namespace morvanix
