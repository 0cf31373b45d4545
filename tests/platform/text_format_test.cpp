/*
 * Checks the texts FormatText builds from integers, strings, doubles and mixed arguments, and the
 * message it raises when format and arguments disagree. The larger tests run a local table through
 * one loop and stream the format, so a failing row can be told from its neighbours. The decimal
 * separator is process-wide state: the expected doubles are written with '.', so a test that sets
 * another one has to put '.' back before it ends.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// Width is a minimum filled with spaces, while precision is a minimum number of digits filled with
// zeros. The sign is not counted as a digit, so -7 with "%.3d" gives "-007". Combined, "%6.3d"
// first makes "007" and then pads it to six characters.
TEST(FormatText, IntegersInDecimalPaddedToTheirWidth) {
  struct Case {
    const char* Format;
    int64_t Value;
    const char* Text;
  } cases[] = {
      {"%d", 0, "0"},
      {"%d", -42, "-42"},
      {"%d", std::numeric_limits<int32_t>::min(), "-2147483648"},
      {"%d", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {"%19d", 42, "                 42"},
      {"%19d", -42, "                -42"},
      {"%-5d|", 42, "42   |"},
      {"%2d", 12345, "12345"},
      {"%.3d", 7, "007"},
      {"%.3d", -7, "-007"},
      {"%6.3d", 7, "   007"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.Format, c.Value), c.Text) << c.Format;
  // The table's Value is an int64_t and cannot hold this maximum, so the unsigned case stands
  // apart. Taken as signed, the same bits would print as -1.
  EXPECT_EQ(FormatText("%d", std::numeric_limits<uint64_t>::max()), "18446744073709551615");
}

// Width only pads, so a text longer than 19 characters comes through "%-19s" whole. Precision does
// cut: "%-4.2s|" first shortens "abc" to "ab", then pads it on the right to four characters,
// giving "ab  |".
TEST(FormatText, TextsPaddedToTheirWidthAndNeverCut) {
  struct Case {
    const char* Format;
    const char* Value;
    const char* Text;
  } cases[] = {
      {"%s", "", ""},
      {"%s", "abc", "abc"},
      {"%-19s", "Name;", "Name;              "},
      {"%-19s", "ABCDEFGHIJKLMNOPQRSTU;", "ABCDEFGHIJKLMNOPQRSTU;"},
      {"%5s", "ab", "   ab"},
      {"%.2s", "abc", "ab"},
      {"%-4.2s|", "abc", "ab  |"},
      {"[%s]", "%d", "[%d]"},  // an argument is never read as a format
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.Format, c.Value), c.Text) << c.Format;
  // The explicit length 3 keeps the zero byte inside the string. A plain char pointer would end at
  // "a", so this shows that a std::string argument is taken by its length.
  EXPECT_EQ(FormatText("%s", std::string("a\0b", 3)), std::string("a\0b", 3));
}

// Precision counts all significant digits, not those after the point as in C's printf: "%.16e"
// gives one digit before the point and 15 after. Without a precision there are 15 in all, and 0 is
// treated like 1. The exponent has a sign and three digits, negative zero loses its sign, and the
// tie 2.5 at one digit becomes 2.
TEST(FormatText, DoublesInScientificFormWithSignificantDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Format;
    double Value;
    const char* Text;
  } cases[] = {
      {"%.16e", 1.5, "1.500000000000000E+000"},
      {"%.16e", -1.5, "-1.500000000000000E+000"},
      {"%.16e", 0.0, "0.000000000000000E+000"},
      {"%.16e", -0.0, "0.000000000000000E+000"},
      {"%.16e", 0.1, "1.000000000000000E-001"},
      {"%.16e", 1.0 / 3.0, "3.333333333333333E-001"},
      {"%.16e", 123456.789, "1.234567890000000E+005"},
      {"%.16e", 1e100, "1.000000000000000E+100"},
      {"%.16e", 1.7976931348623157e308, "1.797693134862316E+308"},
      {"%.16e", 5e-324, "4.940656458412465E-324"},
      {"%.3e", 9.9996, "1.00E+001"},  // rounding carries into the exponent
      {"%e", 2.0, "2.00000000000000E+000"},
      {"%.1e", 2.5, "2E+000"},
      {"%.0e", 2.5, "2E+000"},
      {"%.16e", std::nan(""), "NAN"},
      {"%.16e", inf, "INF"},
      {"%.16e", -inf, "-INF"},
      {"%9.2e", 1.0, " 1.0E+000"},
      {"%-10.2e|", 1.0, "1.0E+000  |"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.Format, c.Value), c.Text) << c.Format;
}

TEST(FormatText, DoublesUseTheProcessDecimalSeparator) {
  SetDecimalSeparator(',');
  // The text is built while ',' is in force and compared after '.' is back, so the changed setting
  // covers this one call only.
  const std::string text = FormatText("%.16e; ", 1.5);
  SetDecimalSeparator('.');
  EXPECT_EQ(text, "1,500000000000000E+000; ");
}

// "%%" prints a percent sign and uses up no argument, so the "%s" after it still gets the first
// one.
TEST(FormatText, MessagesWithSeveralArguments) {
  EXPECT_EQ(FormatText("Неправильный номер строки: %d (Count = %d)"_1251, 5, 3),
            "Неправильный номер строки: 5 (Count = 3)"_1251);
  EXPECT_EQ(FormatText("%19d%s", 42, ";"), "                 42;");
  EXPECT_EQ(FormatText("100%% of %s", "Сумма"_1251), "100% of Сумма"_1251);
  EXPECT_EQ(FormatText("no conversions"), "no conversions");
}

// A format that does not fit its arguments is a fault of the caller: it raises a message naming
// the format rather than reading past the arguments.
TEST(FormatText, AFormatThatDoesNotFitItsArgumentsRaises) {
  // The rows differ in the number and types of their arguments, so each keeps its own call, and
  // std::function gives them a common type. They cover too few and too many arguments, wrong
  // types, an unknown letter, unfinished conversions, and a width and a precision that are too
  // large.
  struct Case {
    const char* Format;
    std::function<std::string(const char*)> Call;
  } cases[] = {
      {"%d %d", [](const char* f) { return FormatText(f, 1); }},
      {"%d", [](const char* f) { return FormatText(f, 1, 2); }},
      {"%d", [](const char* f) { return FormatText(f, "1"); }},
      {"%s", [](const char* f) { return FormatText(f, 1); }},
      {"%e", [](const char* f) { return FormatText(f, 1); }},
      {"%d", [](const char* f) { return FormatText(f, 1.0); }},
      {"%x", [](const char* f) { return FormatText(f, 1); }},
      {"%", [](const char* f) { return FormatText(f, 1); }},
      {"%-", [](const char* f) { return FormatText(f, 1); }},
      {"%1000d", [](const char* f) { return FormatText(f, 1); }},
      {"%.99999999999d", [](const char* f) { return FormatText(f, 1); }},
  };
  for (const Case& c : cases) {
    // The whole message is compared, with the format appended unchanged, so an error raised for
    // some other reason fails the row too.
    EXPECT_EQ(MessageOf([&] { c.Call(c.Format); }),
              std::string("Неверный формат текста: "_1251) + c.Format)
        << c.Format;
  }
}

}  // namespace
}  // namespace morvanix::platform
