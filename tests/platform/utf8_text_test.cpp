/*
 * Checks the conversion between 1251 text and UTF-8 in both directions, and the test for valid
 * UTF-8. Bytes that cannot be converted turn into '?' and do not stop the conversion. Validity
 * concerns the encoding alone, so a well-formed character that 1251 lacks is valid and still
 * becomes '?'.
 */
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_1251.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

TEST(Utf8Text, EveryByteOf1251GoesToUtf8AndBack) {
  std::string every;
  // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
  // never end.
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  const std::string utf8 = TextToUtf8(every);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToText(utf8), every);
  EXPECT_EQ(TextToUtf8("Ёё №"_1251), "Ёё №");
}

TEST(Utf8Text, MalformedOrForeignCharactersBecomeQuestionMarks) {
  struct Case {
    const char* Bytes;
    bool Valid;
    const char* Text;
  };
  const Case cases[] = {
      {"\xE2\x82\xAC", true, "\x88"},         // the euro sign is in 1251
      {"\xE4\xB8\xAD", true, "?"},            // a character 1251 lacks
      {"\xF0\x9F\x98\x80", true, "?"},        // beyond U+FFFF
      {"\xC0\xAF", false, "??"},              // overlong form
      {"\xED\xA0\x80", false, "???"},         // a surrogate
      {"\xD0", false, "?"},                   // cut short
      {"a\x80z", false, "a?z"},               // a lone continuation byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
    EXPECT_EQ(Utf8ToText(c.Bytes), c.Text) << c.Bytes;
  }
}

}  // namespace
}  // namespace morvanix::platform
