/*
 * Table-driven checks of text helpers: hex conversion in both directions, identifier recognition,
 * splitting with trimming, and rewriting a serialized object string. Most rows pair an input with
 * its exact result, and malformed input is expected to give a defined result rather than an error.
 */
#include "storage/string_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_1251.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using List = std::vector<std::string>;

TEST(StringUtils, HexRoundTripsBytesInUpperCase) {
  const uint8_t bytes[] = {0x00, 0xAB, 0x0F};
  EXPECT_EQ(BytesToHex(bytes, 3), "00AB0F");
  // The first byte starts as 1 and must become 0, which shows that zero bytes are written too.
  uint8_t back[3] = {1, 2, 3};
  HexToBytes("00AB0F", back, 3);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(bytes, bytes + 3));

  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  std::vector<uint8_t> decoded(256);
  HexToBytes(BytesToHex(all.data(), 256), decoded.data(), 256);
  EXPECT_EQ(decoded, all);
  EXPECT_EQ(BytesToHex(bytes, 0), "");
  // A negative count gives an empty text, just as zero does.
  EXPECT_EQ(BytesToHex(bytes, -1), "");
}

TEST(StringUtils, HexReadsForeignOrMissingDigitsAsZero) {
  struct Case {
    std::string Text;
    std::vector<uint8_t> Expected;
  };
  // Digits count by position, the high one first: "G1Z2" reads as 01 and 02, and a lone "A"
  // supplies only the high digit of A0. An embedded NUL is one more foreign digit and does not end
  // the text, so the "2" after it still counts.
  const Case cases[] = {
      {"ab0f", {0x00, 0x00}},  // lower case is outside the alphabet
      {"G1Z2", {0x01, 0x02}},
      {"A", {0xA0, 0x00}},      // shorter than 2n: never read past the text
      {"", {0x00}},
      {std::string("1\0" "2", 3), {0x10, 0x20}},
  };
  for (const Case& c : cases) {
    // The 0x55 filling tells a byte written as zero from one left untouched.
    std::vector<uint8_t> out(c.Expected.size(), 0x55);
    HexToBytes(c.Text, out.data(), static_cast<int32_t>(out.size()));
    EXPECT_EQ(out, c.Expected) << c.Text;
  }
}

TEST(StringUtils, IdentifiersAreLettersUnderscoreAndDigitsNotFirst) {
  struct Case {
    std::string_view Text;
    bool Expected;
  };
  // In cp1251 the letters from А to я fill 0xC0 to 0xFF, but Ё (0xA8) and ё (0xB8) lie outside
  // that range and are refused, as is the letter at 0x9A.
  const Case cases[] = {
      {"_1", true},          {"Сумма2"_1251, true}, {"a", true},         {"Яя_zZ9"_1251, true},
      {"1a", false},         {"", false},           {"a b", false},      {"ёлка"_1251, false},
      {"ЁЛКА"_1251, false},  {"a-b", false},        {"a\x9A", false},    {"\xC0", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsIdentifier(c.Text), c.Expected) << c.Text;
}

TEST(StringUtils, SplitTextTrimsPiecesAndKeepsEmptyOnesOnlyWhenAsked) {
  struct Case {
    std::string_view Text;
    std::string_view Separator;
    bool KeepEmpty;
    List Expected;
  };
  // Emptiness is judged after trimming: the piece between the commas of "a, ,b" is a single space,
  // so it is dropped or kept as "" by the flag. Trimming also removes control characters such as
  // 0x01.
  const Case cases[] = {
      {" a ,b, ", ",", false, {"a", "b"}},
      {" a ,b, ", ",", true, {"a", "b", ""}},
      {"a, ,b", ",", true, {"a", "", "b"}},
      {"a, ,b", ",", false, {"a", "b"}},
      {"", ",", true, {""}},
      {"", ",", false, {}},
      {"a::b:c", "::", false, {"a", "b:c"}},  // only the whole separator splits
      {"\t\r\na\x01 ", ",", false, {"a"}},
      {"a,b", "", false, {"a,b"}},  // an empty separator never occurs
      {",,", ",", true, {"", "", ""}},
  };
  for (const Case& c : cases) {
    // The entry already in the list must survive, since SplitText appends and does not clear.
    List list = {"kept"};
    SplitText(c.Text, list, c.Separator, c.KeepEmpty);
    List expected = {"kept"};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(list, expected) << c.Text;
  }
}

TEST(StringUtils, SplitTextCutsTheRestAfterASeparatorToAMillionCharacters) {
  // 1000005 letters follow the comma, so the last five are lost.
  const std::string text = "a," + std::string(1000005, 'b');
  List list;
  SplitText(text, list, ",", false);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].size(), 1000000u);
}

TEST(StringUtils, NormalizeObjectStringMovesTheNumberIntoTheFourthField) {
  struct Case {
    std::string Text;
    std::string Expected;
  };
  // The seventh field must hold optional spaces, digits, a space and more text. From "   123 Acc"
  // the digits go to the fourth field and " Acc" stays, while anything after the closing brace is
  // dropped. The 15th character is the digit of the fourth field, so a number already there, such
  // as 5, is not overwritten.
  const Case cases[] = {
      {R"({"B","0","0","0","0","0","   123 Acc"})", R"({"B","0","0","123","0","0"," Acc"})"},
      {R"({"B","0","0","0","0","0","7 x y"}tail)", R"({"B","0","0","7","0","0"," x y"})"},
      // Shapes that do not match stay as they are.
      {R"({"B","0","0","0","0","0","   Acc"})", R"({"B","0","0","0","0","0","   Acc"})"},
      {R"({"B","0","0","0","0","0","12"})", R"({"B","0","0","0","0","0","12"})"},
      {R"({"B","0","0","0","1","0","12 x"})", R"({"B","0","0","0","1","0","12 x"})"},
      {R"({"B","0","0","0","0","0","12 x")", R"({"B","0","0","0","0","0","12 x")"},
      // Fewer than 15 characters, or a 15th that is not '0', are left without matching.
      {R"({"B","0","0","0)", R"({"B","0","0","0)"},
      {R"({"B","0","0","5","0","0","12 x"})", R"({"B","0","0","5","0","0","12 x"})"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // NormalizeObjectString edits its argument in place, so it gets a copy of the const row.
    std::string s = c.Text;
    NormalizeObjectString(s);
    EXPECT_EQ(s, c.Expected) << c.Text;
  }
}

}  // namespace
}  // namespace morvanix
