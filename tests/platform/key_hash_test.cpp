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

// Texts that differ otherwise, or only in length, mostly hash apart.
TEST(KeyHashTest, DifferentTextsHashApart) {
  EXPECT_NE(platform::HashFoldedText("abc"), platform::HashFoldedText("abd"));
  EXPECT_NE(platform::HashFoldedText("abcdefgh1"), platform::HashFoldedText("abcdefgh2"));
  EXPECT_NE(platform::HashFoldedText(std::string_view("a\0", 2)), platform::HashFoldedText("a"));
  EXPECT_NE(platform::HashFoldedText("0123456789"), platform::HashFoldedText("0123456788"));
}

}  // namespace
}  // namespace morvanix
