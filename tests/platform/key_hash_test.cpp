#include "platform/key_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/case_1251.h"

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

// The fold of a word is the case table's, byte by byte, for every byte at every place among
// bytes of every kind (letters of both cases, 0x80-0xBF, zero).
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

}  // namespace
}  // namespace morvanix
