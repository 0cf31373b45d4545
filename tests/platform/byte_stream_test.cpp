/*
 * Checks the binary form in which numbers and texts pass through a byte stream, with a memory
 * stream as the concrete one. Written data is compared byte for byte with the expected form, then
 * read back in the order of writing, since the bytes carry no mark of their kind and a reader has
 * to ask for what the writer put there. Reading moves a position forward while Bytes goes on
 * giving the whole content. A read that wants more than is left ends in one and the same error
 * message.
 */
#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/memory_stream.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// Builds the string from a counted range, so zero bytes inside it are kept.
std::string Bytes(std::initializer_list<uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(ByteStream, WritesNumbersAndCountedTextsInTheirCodedForm) {
  TMemoryStream stream;
  stream.WriteInt32(1);
  stream.WriteByte(2);
  stream.WriteCountedText("Name");
  stream.WriteInt32(-1);
  stream.WriteDouble(1.5);
  stream.WriteCountedText("");
  stream.WriteText("ab");
  // Numbers lie low byte first: 1 is 01 00 00 00, and 1.5 ends in F8 3F. A counted text is a
  // 4-byte length and then its bytes, so the empty one leaves four zeros; WriteText puts down the
  // bytes alone.
  EXPECT_EQ(stream.Bytes(), Bytes({1, 0, 0, 0, 2, 4, 0, 0, 0, 'N', 'a', 'm', 'e', 0xFF, 0xFF, 0xFF,
                                   0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 'a', 'b'}));
}

TEST(ByteStream, ReadsBackWhatWasWrittenInOrder) {
  TMemoryStream stream;
  const std::string cyrillic("Сумма"_1251);
  stream.WriteByte(4);
  stream.WriteInt32(std::numeric_limits<int32_t>::min());
  stream.WriteDouble(-0.1);
  stream.WriteCountedText(cyrillic);
  // The length 3 is given because the literal alone would end at its inner zero; the reader
  // likewise has to know it, as no length is stored.
  stream.WriteText(std::string("a\0b", 3));
  EXPECT_EQ(stream.Remaining(), 1u + 4 + 8 + 4 + cyrillic.size() + 3);

  EXPECT_EQ(stream.ReadByte(), 4);
  EXPECT_EQ(stream.ReadInt32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(stream.ReadDouble(), -0.1);
  EXPECT_EQ(stream.ReadCountedText(), cyrillic);
  EXPECT_EQ(stream.ReadText(3), std::string("a\0b", 3));
  EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(ByteStream, NumberBlocksAreTheSameBytesAsSingleNumbers) {
  const std::vector<int32_t> ints = {0, 1, -1, 0x12345678};
  const std::vector<double> doubles = {0.0, 1.5, -2.25};
  TMemoryStream blocks;
  blocks.WriteInt32s(ints.data(), ints.size());
  blocks.WriteDoubles(doubles.data(), doubles.size());
  // An empty block may come with a null pointer. It adds no bytes, and blocks store no count, or
  // the comparison with the single numbers would fail.
  blocks.WriteInt32s(nullptr, 0);
  TMemoryStream singles;
  for (int32_t i : ints) singles.WriteInt32(i);
  for (double d : doubles) singles.WriteDouble(d);
  EXPECT_EQ(blocks.Bytes(), singles.Bytes());

  std::vector<int32_t> intsBack(ints.size());
  std::vector<double> doublesBack(doubles.size());
  blocks.ReadInt32s(intsBack.data(), intsBack.size());
  blocks.ReadDoubles(doublesBack.data(), doublesBack.size());
  EXPECT_EQ(intsBack, ints);
  EXPECT_EQ(doublesBack, doubles);
}

// Every reader raises the stream's read error when the stream ends early, also for counts that a
// crafted file makes huge (they must fail before anything is allocated for them).
TEST(ByteStream, ReadingPastTheEndRaisesTheReadError) {
  // Room for two elements is enough even for the huge count, since that read has to fail before it
  // stores anything past them. Its count is half the largest size_t, so count times 4 bytes no
  // longer fits in size_t.
  int32_t ints[2];
  double doubles[2];
  struct Case {
    const char* Name;
    std::string Content;
    std::function<void(TByteStream&)> Read;
  } cases[] = {
      {"byte of nothing", "", [](TByteStream& s) { s.ReadByte(); }},
      {"int32 of three bytes", Bytes({1, 2, 3}), [](TByteStream& s) { s.ReadInt32(); }},
      {"double of seven bytes", Bytes({1, 2, 3, 4, 5, 6, 7}), [](TByteStream& s) { s.ReadDouble(); }},
      {"raw bytes", "abc", [](TByteStream& s) { char b[4]; s.Read(b, 4); }},
      {"text longer than the rest", "abcd", [](TByteStream& s) { s.ReadText(5); }},
      {"text of the largest size", "abcd",
       [](TByteStream& s) { s.ReadText(std::numeric_limits<size_t>::max()); }},
      {"counted text cut short", Bytes({5, 0, 0, 0, 'a', 'b'}),
       [](TByteStream& s) { s.ReadCountedText(); }},
      {"counted text of 2^31 - 1 bytes", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
       [](TByteStream& s) { s.ReadCountedText(); }},
      {"counted text of negative length", Bytes({0xFF, 0xFF, 0xFF, 0xFF}),
       [](TByteStream& s) { s.ReadCountedText(); }},
      {"int32 block cut short", Bytes({1, 0, 0, 0, 2, 0, 0}),
       [&](TByteStream& s) { s.ReadInt32s(ints, 2); }},
      {"double block cut short", std::string(15, 'x'),
       [&](TByteStream& s) { s.ReadDoubles(doubles, 2); }},
      {"int32 block of a huge count", std::string(16, 'x'),
       [&](TByteStream& s) { s.ReadInt32s(ints, std::numeric_limits<size_t>::max() / 2); }},
  };
  for (const Case& c : cases) {
    TMemoryStream stream(c.Content);
    EXPECT_EQ(MessageOf([&] { c.Read(stream); }), "Ошибка чтения потока"_1251) << c.Name;
  }
}

TEST(MemoryStream, WritesAppendBehindWhatIsStillToBeRead) {
  TMemoryStream stream("ab");
  EXPECT_EQ(stream.ReadText(1), "a");
  // One byte is still unread here, so 2 more make 3. Writing neither moves the read position nor
  // drops what was read, which is why Bytes gives all four at the end.
  stream.WriteText("cd");
  EXPECT_EQ(stream.Remaining(), 3u);
  EXPECT_EQ(stream.ReadText(3), "bcd");
  EXPECT_EQ(stream.Bytes(), "abcd");
}

}  // namespace
}  // namespace morvanix::platform
