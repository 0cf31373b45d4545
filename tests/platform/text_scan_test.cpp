/*
 * Checks ScanNumber, which reads the longest number at the start of a text, and the helpers that
 * classify and trim characters. A scan reports how many characters it took, the value, and whether
 * a double can hold it; a Length of 0 means no number was found. The prefix test changes the
 * process-wide decimal separator and restores it.
 */
#include "platform/text_scan.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/lenient_number.h"

namespace morvanix::platform {
namespace {

using namespace std::string_view_literals;

// An exponent without digits is left unread, so "2e+" takes one character and gives 2. Leading
// blanks are not skipped, and '.' is accepted even while ',' is the separator.
TEST(TextScan, ANumberIsReadAsFarAsTheTextLooksLikeOne) {
  struct Case {
    std::string_view Text;
    size_t Length;
    double Value;
  } cases[] = {
      {"12", 2, 12},          {"-3.5x", 4, -3.5},     {"+.5", 3, 0.5},
      {"7.", 2, 7},           {"1,5", 3, 1.5},        {"2e3", 3, 2000},
      {"2E-1;", 4, 0.2},      {"2e", 1, 2},           {"2e+", 1, 2},
      {"1.5.5", 3, 1.5},      {"", 0, 0},             {"-", 0, 0},
      {".", 0, 0},            {"-.e5", 0, 0},         {" 1", 0, 0},
      {"0012", 4, 12},
  };
  SetDecimalSeparator(',');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const TNumberScan scan = ScanNumber(c.Text);
    EXPECT_EQ(scan.Length, c.Length);
    EXPECT_EQ(scan.Value, c.Value);
    EXPECT_EQ(scan.InRange, c.Length > 0);
  }
  SetDecimalSeparator('.');
  EXPECT_EQ(ScanNumber("1,5").Length, 1u);  // "," is the separator only while it is the setting
}

TEST(TextScan, ANumberBeyondTheRangeOfADoubleIsTakenButNotInRange) {
  // The full Length tells these apart from a text without a number, and Value stays 0.0 instead of
  // becoming infinite.
  for (std::string_view text : {"1e999"sv, "-1e999"sv, "1e-400"sv}) {
    SCOPED_TRACE(text);
    const TNumberScan scan = ScanNumber(text);
    EXPECT_EQ(scan.Length, text.size());
    EXPECT_FALSE(scan.InRange);
    EXPECT_EQ(scan.Value, 0.0);
  }
}

TEST(TextScan, BlanksAreTheControlCharactersAndTheSpace) {
  EXPECT_TRUE(IsBlank('\0'));
  EXPECT_TRUE(IsBlank(' '));
  EXPECT_FALSE(IsBlank('!'));
  EXPECT_FALSE(IsBlank('\xA0'));  // the 1251 no-break space is a character of its own
  // The sv suffix keeps the final zero byte in the view, so it has to be trimmed as well; the
  // blank between the letters stays.
  EXPECT_EQ(TrimBlanks("\t a b\r\n\0"sv), "a b");
  EXPECT_EQ(TrimBlanks(" \x01 "), "");
  EXPECT_TRUE(IsDigit('0') && IsDigit('9'));
  EXPECT_FALSE(IsDigit('/') || IsDigit(':'));
}

}  // namespace
}  // namespace morvanix::platform
