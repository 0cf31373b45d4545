/*
 * Checks the conversion between script files and 1251, the encoding the runner works in:
 * DecodeScript picks the encoding of the bytes it reads, and Utf8Of turns 1251 text back into
 * UTF-8.
 */
#include "script_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_1251.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

TEST(ScriptText, ByteOrderMarkOrValidUtf8MeansUtf8AndAnythingElseIs1251) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Text;  // 1251
  };
  // Without a mark, one bad sequence makes the whole text 1251 and its bytes stay as they are.
  // With a mark the text stays UTF-8, the mark is dropped and the broken byte becomes a question
  // mark, as do characters 1251 lacks.
  const std::vector<Case> cases = {
      {"plain ASCII", "a = 1;", "a = 1;"},
      {"UTF-8", "Т = \"ё\";", std::string("Т = \"ё\";"_1251)},
      {"UTF-8 with a mark", "\xEF\xBB\xBFТ", std::string("Т"_1251)},
      {"1251", std::string("Т = \"ё\";"_1251), std::string("Т = \"ё\";"_1251)},
      {"UTF-8 beyond 1251", "\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80", std::string("\x88 ? ?")},
      {"a marked file with a broken sequence", "\xEF\xBB\xBF\xD0 x", "? x"},
      {"an overlong form is no UTF-8", "\xC0\xAF", "\xC0\xAF"},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"a cut sequence is no UTF-8", "\xD0", "\xD0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeScript(c.Bytes), c.Text) << c.Name;
}

TEST(ScriptText, OutputIsUtf8OfEvery1251Byte) {
  // Zero is left out. 0x98, which 1251 does not assign, must survive the round trip too.
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  std::string utf8 = Utf8Of(every);
  EXPECT_TRUE(platform::IsValidUtf8(utf8));
  EXPECT_EQ(DecodeScript(utf8), every);
  EXPECT_EQ(Utf8Of("Ёё"_1251), "Ёё");
}

}  // namespace
}  // namespace morvanix::runner
