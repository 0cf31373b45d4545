/*
 * Compares MD5 digests, as lower-case hex, with known values along three routes: a whole string, a
 * whole buffer, and a context fed by repeated Update calls and closed by Final. The buffer and
 * piecewise tests share one generated byte pattern, so the same 1000 bytes must give the same
 * digest either way.
 */
#include "storage/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

// Reads exactly kMD5Size bytes and writes the high half of each first, so 0xd4 becomes "d4".
std::string Hex(const uint8_t* digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < kMD5Size; ++i) {
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 15];
  }
  return text;
}

std::string StringDigest(std::string_view s) {
  uint8_t digest[kMD5Size];
  MD5String(s, digest);
  return Hex(digest);
}

// Bytes (i * 7 + 3) mod 256, so that every position of a block holds a different byte.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // The cast keeps the low eight bits: i = 37 gives 262, stored as 6. As 7 is odd, 256 successive
  // values are all different.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(MD5, StringsOfTheRfcTestSuiteGiveTheRfcDigests) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringDigest(c.text), c.digest) << '"' << c.text << '"';
}

TEST(MD5, BuffersAroundThePaddingBoundariesGiveTheRfcDigests) {
  struct Case {
    size_t length;
    const char* digest;
  };
  // Padding adds one marker byte and an eight-byte length: 55 bytes fill a 64-byte block exactly
  // (55 + 1 + 8), while 56 need a second block. 63, 64 and 65 sit on either side of the block edge
  // itself.
  const Case cases[] = {
      {55, "52c0e574e1198de5fe3f8f11440dcb1b"},   {56, "46c9907fc908ee68b1e7b8e71286a518"},
      {63, "a62f6d59e837867693f042f5b8f5a236"},   {64, "7160b8fb5e9e4023d549c3971fbaeead"},
      {65, "70bd662e7aefbda85a0f7244167b7897"},   {1000, "10046f077f2082ac19676b8079f1cb1a"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Pattern(c.length);
    uint8_t digest[kMD5Size];
    MD5Buffer(bytes.data(), static_cast<int32_t>(bytes.size()), digest);
    EXPECT_EQ(Hex(digest), c.digest) << c.length << " bytes";
  }
}

TEST(MD5, PiecewiseUpdatesGiveTheSameDigestAsOneBuffer) {
  std::vector<uint8_t> bytes = Pattern(1000);
  // Pieces of 1, 55 and 63 leave partial blocks to be carried between calls, 64 stays aligned, and
  // 65 and 130 hold whole blocks plus a remainder.
  for (size_t split : {size_t{1}, size_t{55}, size_t{63}, size_t{64}, size_t{65}, size_t{130}}) {
    TMD5 context;
    // The last piece is cut to what remains: with pieces of 55, eighteen calls take 990 bytes and
    // the nineteenth takes 10.
    for (size_t at = 0; at < bytes.size(); at += split)
      context.Update(bytes.data() + at, std::min(split, bytes.size() - at));
    uint8_t digest[kMD5Size];
    context.Final(digest);
    EXPECT_EQ(Hex(digest), "10046f077f2082ac19676b8079f1cb1a") << "pieces of " << split;
  }
}

TEST(MD5, CyrillicTextDigestsItsWindows1251Bytes) {
  // The digests of the cp1251 encodings (one byte per letter), computed with iconv and md5sum.
  EXPECT_EQ(StringDigest("Привет, Мир! Ёё"_1251), "be217a34164f4037a2e962999cc9b665");
  // The same text in lower case has another digest, because the bytes are hashed without folding
  // case.
  EXPECT_EQ(StringDigest("привет, мир! ёё"_1251), "6940893b28ace4646548635294211800");
}

TEST(MD5, NegativeLengthIsRefused) {
  uint8_t digest[kMD5Size];
  // The length is signed, so -1 can be recognised and refused rather than read as a huge size.
  EXPECT_EQ(testing::MessageOf([&] { MD5Buffer("x", -1, digest); }),
            "MD5: неверная длина данных"_1251);
}

}  // namespace
}  // namespace morvanix
