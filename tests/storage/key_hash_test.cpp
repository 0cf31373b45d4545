#include "storage/key_hash.h"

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
        ASSERT_EQ(HashFoldedText(first), HashFoldedText(second))
            << "byte " << a << " at " << position << " of " << size;
      }
    }
  }
}

// Texts that differ otherwise, or only in length, mostly hash apart.
TEST(KeyHashTest, DifferentTextsHashApart) {
  EXPECT_NE(HashFoldedText("abc"), HashFoldedText("abd"));
  EXPECT_NE(HashFoldedText("abcdefgh1"), HashFoldedText("abcdefgh2"));
  EXPECT_NE(HashFoldedText(std::string_view("a\0", 2)), HashFoldedText("a"));
  EXPECT_NE(HashFoldedText("0123456789"), HashFoldedText("0123456788"));
}

}  // namespace
}  // namespace morvanix
