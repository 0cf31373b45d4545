// BSTR semantics; the same tests run natively and against the system's oleaut32.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/com.h"

namespace {

// Ends in an explicit zero, which SysAllocString needs to find the end; sizeof counts it too, so
// the array is 12 bytes for 5 characters.
const OLECHAR kHello[] = {'h', 'e', 'l', 'l', 'o', 0};

TEST(Bstr, AllocStringCopiesUpToTheZeroAndKeepsATerminator) {
  BSTR text = SysAllocString(kHello);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text, kHello);
  EXPECT_EQ(SysStringLen(text), 5u);
  EXPECT_EQ(SysStringByteLen(text), 10u);
  EXPECT_EQ(std::memcmp(text, kHello, sizeof(kHello)), 0);
  SysFreeString(text);
}

TEST(Bstr, LengthIsTheByteCountInFrontOfTheText) {
  BSTR text = SysAllocStringLen(kHello, 3);
  uint32_t prefix = 0;
  // A BSTR points at its first character, and the 4 bytes in front hold the length in bytes: 3
  // characters of 2 bytes make 6.
  std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
  EXPECT_EQ(prefix, 6u);
  EXPECT_EQ(text[3], 0);
  SysFreeString(text);
}

TEST(Bstr, EmbeddedZerosCountInTheLength) {
  const OLECHAR withZeros[] = {'a', 0, 'b', 0};
  // The count is passed, so the copy goes past the zero at index 1; SysAllocString would stop
  // there with length 1.
  BSTR text = SysAllocStringLen(withZeros, 3);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(text[2], 'b');
  SysFreeString(text);
}

TEST(Bstr, NullSourceGivesAStringOfTheAskedLength) {
  BSTR text = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 4u);
  EXPECT_EQ(text[4], 0);
  SysFreeString(text);

  // Length 0 still gives an allocation, not null, so it is freed as well.
  BSTR empty = SysAllocStringLen(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

TEST(Bstr, NullIsAnEmptyStringEverywhere) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
}

}  // namespace
