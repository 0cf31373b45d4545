#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_hash.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

TEST(WideText, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  TBstr wide(TextToBstr(all));
  ASSERT_EQ(SysStringLen(wide.Get()), 256u);
  EXPECT_EQ(BstrToText(wide.Get()), all);
  EXPECT_EQ(TextToWide(all).size(), 256u);
}

TEST(WideText, BytesBecomeTheirCodePoints) {
  struct Case {
    unsigned char Byte;
    char16_t Unit;
  };
  const Case cases[] = {{'A', u'A'},     {0x00, 0x0000},    {0x7F, 0x007F}, {0xC0, u'А'},
                        {0xFF, u'я'},    {0xA8, u'Ё'},      {0xB8, u'ё'},   {0xB9, u'№'},
                        {0x88, u'€'},    {0x80, u'Ђ'},      {0xA0, 0x00A0}, {0x98, 0x0098}};
  for (const Case& c : cases) {
    std::string text(1, static_cast<char>(c.Byte));
    std::basic_string<OLECHAR> wide = TextToWide(text);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(static_cast<char16_t>(wide[0]), c.Unit) << int(c.Byte);
    OLECHAR unit = static_cast<OLECHAR>(c.Unit);
    EXPECT_EQ(WideToText(&unit, 1), text) << int(c.Byte);
  }
}

TEST(WideText, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
  struct Case {
    std::u16string Wide;
    std::string Text;
  };
  const Case cases[] = {
      {u"中a", "?a"},
      {u"\U0001F600b", "?b"},                         // a surrogate pair is one character
      {std::u16string(1, char16_t(0xD800)) + u"c", "?c"},  // a lone high surrogate
      {u"d" + std::u16string(1, char16_t(0xDC00)), "d?"},  // a lone low surrogate
      {std::u16string(1, char16_t(0xD83D)), "?"},          // a high surrogate at the end
      {u"Ω€", std::string("?") + std::string("€"_1251)},
  };
  for (const Case& c : cases) {
    std::basic_string<OLECHAR> wide(c.Wide.begin(), c.Wide.end());
    EXPECT_EQ(WideToText(wide.data(), wide.size()), c.Text);
  }
}

TEST(WideText, NullAndEmptyAreEmptyAndZerosAreKept) {
  EXPECT_EQ(BstrToText(nullptr), "");
  EXPECT_EQ(WideToText(nullptr, 0), "");
  TBstr empty(TextToBstr(""));
  ASSERT_NE(empty.Get(), nullptr);
  EXPECT_EQ(SysStringLen(empty.Get()), 0u);
  std::string withZero("a\0b", 3);
  TBstr wide(TextToBstr(withZero));
  EXPECT_EQ(SysStringLen(wide.Get()), 3u);
  EXPECT_EQ(BstrToText(wide.Get()), withZero);
}

// A BSTR read onto the stack gives BstrToText's text and the folded hash of that text, whatever
// its length and wherever a unit of 0x2000 or above, one outside the code page or a surrogate pair
// stands (those take the slower path), and for texts too long for the stack.
TEST(WideText, TextOfABstrComesWithTheFoldedHashOfIt) {
  const std::u16string fillers[] = {u"Покупатель номер 12345", u"abcdefghijklmnopqrstuvwxyz",
                                    u"ЁЖЙЯ№–€™"};
  const std::u16string specials[] = {u"", u"№", u"中", u"\U0001F600", u"\u2013",
                                     std::u16string(1, char16_t(0xD800))};
  for (const std::u16string& filler : fillers) {
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 16u, 23u, 300u}) {
      for (const std::u16string& special : specials) {
        std::u16string text;
        while (text.size() < length) text += filler;
        text.resize(length);
        text.insert(length / 2, special);
        TBstr wide(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                     static_cast<UINT>(text.size())));
        const TBstrText read(wide.Get());
        const std::string expected = BstrToText(wide.Get());
        ASSERT_EQ(read.View(), expected) << length;
        ASSERT_EQ(read.FoldedHash(), HashFoldedText(expected)) << length;
      }
    }
  }
  const TBstrText none(nullptr);
  EXPECT_EQ(none.View(), "");
  EXPECT_EQ(none.FoldedHash(), HashFoldedText(""));
}

// The one-pass conversion folds the bytes for the hash as it makes them: Latin and А-я by
// arithmetic, the other units by a table. Every unit below 0x2000, at every place of a word and
// in the short tail, among capitals and small letters of both alphabets and the bytes next to
// Latin capitals, gives BstrToText's text and the folded hash of that text.
TEST(WideText, EveryUnitFoldsForTheHashAsTheCaseTableDoes) {
  const std::u16string filler = u"@AZ[`az{АЯаяБбЮю";  // both words on the arithmetic path
  for (char16_t unit = 0; unit < 0x2000; ++unit) {
    for (size_t length : {size_t{5}, size_t{16}, size_t{21}}) {
      std::u16string text = filler + filler;
      text.resize(length);
      text[unit % length] = unit;
      TBstr wide(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                   static_cast<UINT>(text.size())));
      const TBstrText read(wide.Get());
      const std::string expected = BstrToText(wide.Get());
      ASSERT_EQ(read.View(), expected) << int{unit};
      ASSERT_EQ(read.FoldedHash(), HashFoldedText(expected)) << int{unit};
    }
  }
}

}  // namespace
}  // namespace morvanix::platform
