/*
 * Checks the conversions of a VARIANT to an integer, a double, a text and a date-time. Small
 * factories build a VARIANT of an exact type, and tables feed these to the conversion under test.
 * The table rows own nothing and are not cleared; strings and counted references are held by a
 * TVariant that lives through the call. Failures are compared as whole messages obtained through
 * MessageOf. Several expectations depend on the process-wide decimal separator, so a test that
 * sets ',' puts '.' back.
 */
#include "platform/variant_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "counted_object.h"
#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;
using testing::TCountedObject;

// A variant of one type with one field written; the test owns nothing in it.
template <typename F>
VARIANT Make(VARTYPE type, F write) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  // The callback has to fill the union member that belongs to the type set above; with another
  // member a reader would take the bits for a different value.
  write(v);
  return v;
}

// The casts narrow without a check, so the value must fit the type: 300 passed as VT_I1 would be
// stored as 44. Types without a case of their own are written as 64-bit values, which suits VT_I8.
VARIANT Signed(VARTYPE type, int64_t value) {
  return Make(type, [&](VARIANT& v) {
    switch (type) {
      case VT_I1: v.cVal = static_cast<CHAR>(value); break;
      case VT_I2: v.iVal = static_cast<SHORT>(value); break;
      case VT_I4: v.lVal = static_cast<LONG>(value); break;
      case VT_INT: v.intVal = static_cast<INT>(value); break;
      default: v.llVal = value; break;
    }
  });
}

// Kept apart from Signed because a value such as ~0ULL does not fit an int64_t parameter.
VARIANT Unsigned(VARTYPE type, uint64_t value) {
  return Make(type, [&](VARIANT& v) {
    switch (type) {
      case VT_UI1: v.bVal = static_cast<BYTE>(value); break;
      case VT_UI2: v.uiVal = static_cast<USHORT>(value); break;
      case VT_UI4: v.ulVal = static_cast<ULONG>(value); break;
      case VT_UINT: v.uintVal = static_cast<UINT>(value); break;
      default: v.ullVal = value; break;
    }
  });
}

VARIANT Real(double value) { return Make(VT_R8, [&](VARIANT& v) { v.dblVal = value; }); }
VARIANT Single(float value) { return Make(VT_R4, [&](VARIANT& v) { v.fltVal = value; }); }
VARIANT Date(double value) { return Make(VT_DATE, [&](VARIANT& v) { v.date = value; }); }
// VT_CY stores an integer count of ten-thousandths, and the argument is already in that unit:
// 25000 stands for 2.5.
VARIANT Currency(int64_t tenThousandths) {
  return Make(VT_CY, [&](VARIANT& v) { v.cyVal.int64 = tenThousandths; });
}
VARIANT Boolean(bool value) {
  // VARIANT_TRUE is -1, which is why the numeric conversions below expect -1 for true and not 1.
  return Make(VT_BOOL, [&](VARIANT& v) { v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; });
}
VARIANT Empty() { return Make(VT_EMPTY, [](VARIANT&) {}); }

// Fractions round to the nearest integer and ties go to the even one: 2.5 gives 2, 3.5 gives 4 and
// -2.5 gives -2. Dates round in the same way, so 36526.7 becomes 36527. An empty variant counts as
// 0.
TEST(VariantToInt, ConvertsEveryNumericType) {
  struct Case {
    VARIANT Value;
    int32_t Result;
  } cases[] = {
      {Empty(), 0},
      {Signed(VT_I1, -5), -5},
      {Signed(VT_I2, -300), -300},
      {Signed(VT_I4, 2147483647), 2147483647},
      {Signed(VT_INT, -7), -7},
      {Signed(VT_I8, -2147483648LL), -2147483647 - 1},
      {Unsigned(VT_UI1, 200), 200},
      {Unsigned(VT_UI2, 60000), 60000},
      {Unsigned(VT_UI4, 2147483647u), 2147483647},
      {Unsigned(VT_UINT, 9), 9},
      {Unsigned(VT_UI8, 5), 5},
      {Single(2.5f), 2},
      {Real(3.5), 4},
      {Real(-2.5), -2},
      {Currency(25000), 2},  // 2.5
      {Currency(35000), 4},
      {Date(36526.7), 36527},
      {Boolean(true), -1},
      {Boolean(false), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VariantToInt(c.Value), c.Result) << c.Value.vt;
}

// Blanks around the number are dropped, but the rest must be a number to its last character, so
// "12abc" fails although it starts with one. Fractions round as for doubles: the tie -1.5 goes to
// -2. The message quotes the text with its blanks, as the row of two spaces shows.
TEST(VariantToInt, ReadsTextsStrictly) {
  EXPECT_EQ(VariantToInt(TVariant(" 42 ").Get()), 42);
  EXPECT_EQ(VariantToInt(TVariant("-1.5").Get()), -2);
  EXPECT_EQ(VariantToInt(TVariant("1e3").Get()), 1000);
  for (const char* text : {"12abc", "", "  ", "abc", "1 2", "--1", "1e", ".", "0x10"})
    EXPECT_EQ(MessageOf([&] { VariantToInt(TVariant(text).Get()); }),
              std::string("Неверное число: "_1251) + text)
        << text;
}

// The message names the value the caller gave, whatever its type.
TEST(VariantToInt, RefusesValuesOutsideInt32NamingTheValueGiven) {
  const double inf = std::numeric_limits<double>::infinity();
  // One row expects "2147483647.5" in the message, and that spelling depends on the separator in
  // force.
  SetDecimalSeparator('.');
  // The limits are those of int32_t even for unsigned sources, so 2147483648 is refused. The
  // double 2147483647.5 already lies above the maximum. A currency is shown as its real value:
  // -30000000000000 ten-thousandths appear as -3000000000.
  struct Case {
    VARIANT Value;
    const char* Shown;
  } cases[] = {
      {Unsigned(VT_UI4, 4000000000u), "4000000000"},
      {Unsigned(VT_UINT, 2147483648u), "2147483648"},
      {Unsigned(VT_UI8, ~0ULL), "18446744073709551615"},
      {Signed(VT_I8, 1LL << 40), "1099511627776"},
      {Signed(VT_I8, -2147483649LL), "-2147483649"},
      {Real(2147483647.5), "2147483647.5"},
      {Real(std::nan("")), "NAN"},
      {Real(inf), "INF"},
      {Date(-3e9), "-3000000000"},
      {Currency(-30000000000000LL), "-3000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf([&] { VariantToInt(c.Value); }),
              std::string("Число вне диапазона целых чисел: "_1251) + c.Shown)
        << c.Value.vt;
  // For a text the message shows the number that was read, not its spelling: "1e10" appears as
  // 10000000000.
  const TVariant text("1e10");
  EXPECT_EQ(MessageOf([&] { VariantToInt(text.Get()); }),
            "Число вне диапазона целых чисел: 10000000000"_1251);
}

TEST(VariantConversions, RefuseTypesThatHoldNoPlainValue) {
  TCountedObject object;
  // The object is declared first and so destroyed last, which lets this TVariant release its
  // reference while the object still exists.
  TVariant dispatch(static_cast<IDispatch*>(&object));
  // The null pointers here and in the array row mean that the refusal has to come from the type
  // alone, before the payload is followed.
  VARIANT byReference = Make(VT_BYREF | VT_I4, [](VARIANT& v) { v.byref = nullptr; });
  // These entries only borrow the object. Clearing them would release references that were never
  // taken. VT_NULL is refused, unlike VT_EMPTY, which converts to 0.
  VARIANT cases[] = {Make(VT_NULL, [](VARIANT&) {}),
                     Make(VT_ERROR, [](VARIANT& v) { v.scode = 0; }),
                     Make(VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = &object; }),
                     Make(VT_ARRAY | VT_VARIANT, [](VARIANT& v) { v.parray = nullptr; }),
                     Make(VT_DECIMAL, [](VARIANT&) {}),
                     byReference,
                     dispatch.Get()};
  const std::string failure = std::string("Ошибка преобразования значения типа Variant"_1251);
  for (const VARIANT& v : cases) {
    EXPECT_EQ(MessageOf([&] { VariantToInt(v); }), failure) << v.vt;
    EXPECT_EQ(MessageOf([&] { VariantToDouble(v); }), failure) << v.vt;
    EXPECT_EQ(MessageOf([&] { VariantToText(v); }), failure) << v.vt;
    EXPECT_EQ(MessageOf([&] { VariantToDateTime(v); }), failure) << v.vt;
  }
}

TEST(VariantToDouble, KeepsNumbersAndReadsTexts) {
  EXPECT_EQ(VariantToDouble(Empty()), 0.0);
  // This is -2^53, the edge of the range in which a double holds every integer exactly.
  EXPECT_EQ(VariantToDouble(Signed(VT_I8, -9007199254740992LL)), -9007199254740992.0);
  EXPECT_EQ(VariantToDouble(Unsigned(VT_UI4, 4000000000u)), 4000000000.0);
  EXPECT_EQ(VariantToDouble(Single(0.25f)), 0.25);
  EXPECT_EQ(VariantToDouble(Real(0.1)), 0.1);
  EXPECT_EQ(VariantToDouble(Currency(-12345)), -1.2345);
  EXPECT_EQ(VariantToDouble(Date(36526.5)), 36526.5);
  EXPECT_EQ(VariantToDouble(Boolean(true)), -1.0);
  EXPECT_EQ(VariantToDouble(TVariant(" -.5 ").Get()), -0.5);
  EXPECT_EQ(VariantToDouble(TVariant("+1.25E-2").Get()), 0.0125);
  // A text too large for a double is reported as a wrong number, not as one out of range.
  EXPECT_EQ(MessageOf([] { VariantToDouble(TVariant("1e400").Get()); }),
            "Неверное число: 1e400"_1251);
  SetDecimalSeparator(',');
  // Both texts are read while ',' is set, which shows that '.' is accepted beside it. The reverse
  // does not hold: once '.' is back, "1,5" is refused.
  double comma = VariantToDouble(TVariant("1,5").Get());
  double point = VariantToDouble(TVariant("2.5").Get());
  SetDecimalSeparator('.');
  EXPECT_EQ(comma, 1.5);
  EXPECT_EQ(point, 2.5);
  EXPECT_EQ(MessageOf([] { VariantToDouble(TVariant("1,5").Get()); }), "Неверное число: 1,5"_1251);
}

// Numbers take a short form, so 0.1 does not show its binary error, and 1e20 switches to an
// exponent. A date without a fraction is written without a time; 36526.5 is half a day past
// midnight and gets "12:00:00".
TEST(VariantToText, WritesEachTypeInItsOwnForm) {
  struct Case {
    VARIANT Value;
    const char* Text;
  } cases[] = {
      {Empty(), ""},
      {Signed(VT_I4, -12), "-12"},
      {Signed(VT_I8, -9223372036854775807LL), "-9223372036854775807"},
      {Unsigned(VT_UI8, ~0ULL), "18446744073709551615"},
      {Real(0.1), "0.1"},
      {Real(1e20), "1E20"},
      {Single(0.5f), "0.5"},
      {Currency(12345), "1.2345"},
      {Date(38051.0), "05.03.2004"},
      {Date(36526.5), "01.01.2000 12:00:00"},
      {Boolean(true), "-1"},
      {Boolean(false), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(VariantToText(c.Value), c.Text) << c.Text;
  EXPECT_EQ(VariantToText(TVariant("Привет, мир"_1251).Get()), "Привет, мир"_1251);
}

// A plain number is taken as a count of days with the time as its fraction, so the integer 38051
// equals the date 05.03.2004. An empty text gives 0.0 here, although VariantToInt refuses it.
TEST(VariantToDateTime, TakesNumbersAsDateTimesAndParsesTexts) {
  EXPECT_EQ(VariantToDateTime(Empty()), 0.0);
  EXPECT_EQ(VariantToDateTime(Date(36526.25)), 36526.25);
  EXPECT_EQ(VariantToDateTime(Real(1.5)), 1.5);
  EXPECT_EQ(VariantToDateTime(Signed(VT_I4, 38051)), 38051.0);
  EXPECT_EQ(VariantToDateTime(TVariant("05.03.2004").Get()), 38051.0);
  EXPECT_EQ(VariantToDateTime(TVariant("").Get()), 0.0);
  EXPECT_EQ(MessageOf([] { VariantToDateTime(TVariant("5 марта"_1251).Get()); }),
            std::string("Неверный формат даты: 5 марта"_1251));
}

}  // namespace
}  // namespace morvanix::platform
