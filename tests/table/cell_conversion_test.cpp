/*
 * Checks how variants are turned into cells of each column type and read back, without any host
 * values beyond a null one. Most tests follow one path: Put writes a variant to a line of a small
 * table, Read or a direct look at the column shows what was stored, and MessageOf catches the text
 * of an error. Writes that fail must leave the cell, and an index over it, as they were. The last
 * tests cover unknown column types, lines outside the table and writes through nested subsets,
 * which have to reach the owner's rows.
 */
#include "table/cell_conversion.h"

#include <limits>

#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "table/column_index.h"
#include "table/value_conversions.h"
#include "table/value_search.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

class CellConversionTest : public TTableTest {};

// What a variant becomes in a column, read back as a variant.
struct Case {
  // Serves both as the column type and as the column's index, so the table of the test must list
  // its columns in the order of the COLUMN_ constants.
  uint8_t Column;
  platform::TVariant Given;
  // Chooses which of the two expected fields is compared. For VT_EMPTY the type itself is the
  // whole check.
  VARTYPE ReadType;
  double Number;     // VT_I4, VT_R8 and VT_DATE reads
  std::string Text;  // VT_BSTR reads
};

std::string Describe(const Case& c) {
  return "column " + std::to_string(c.Column) + ", variant type " + std::to_string(c.Given.Type());
}

TEST_F(CellConversionTest, VariantsBecomeCellsByColumnType) {
  // Variant dates count days from another origin than the day numbers in the cells: 36526
  // corresponds to 2451545, a difference of 2415019. The second date, 38051, is thus day 2453070.
  const double jan2000 = 36526.0;  // 01.01.2000
  const double mar2004 = 38051.0;  // 05.03.2004
  // Variants round to the nearest integer with ties going to the even one: 2.5 gives 2, 3.5 gives
  // 4 and -2.5 gives -2. Host numbers are cut instead. Dates lose their time of day, and True
  // becomes -1. The first valid date has a negative serial, where the fraction still counts time
  // forward within the day, so subtracting 0.5 means noon of that same day and not the day before.
  // An integer put into an object cell comes back as a double.
  const Case cases[] = {
      {COLUMN_INT, 2.5, VT_I4, 2, ""},
      {COLUMN_INT, 3.5, VT_I4, 4, ""},
      {COLUMN_INT, -2.5, VT_I4, -2, ""},
      {COLUMN_INT, 41, VT_I4, 41, ""},
      {COLUMN_INT, "12abc", VT_I4, 12, ""},
      {COLUMN_INT, "abc", VT_I4, 0, ""},
      {COLUMN_INT, DateVariant(jan2000 + 0.75), VT_I4, 2451545, ""},
      {COLUMN_INT, BoolVariant(true), VT_I4, -1, ""},
      {COLUMN_INT, platform::TVariant(), VT_I4, 0, ""},
      {COLUMN_NUMBER, 1.23456789012345678, VT_R8, 1.2345678901235, ""},
      {COLUMN_NUMBER, 0.1 + 0.2, VT_R8, 0.3, ""},
      {COLUMN_NUMBER, 3, VT_R8, 3, ""},
      {COLUMN_NUMBER, "2.5kg", VT_R8, 2.5, ""},
      {COLUMN_NUMBER, DateVariant(jan2000), VT_R8, 2451545, ""},
      {COLUMN_STRING, 42, VT_BSTR, 0, "42"},
      {COLUMN_STRING, 0.1 + 0.2, VT_BSTR, 0, "0.3"},
      {COLUMN_STRING, DateVariant(mar2004 + 0.5), VT_BSTR, 0, "05.03.2004"},
      {COLUMN_STRING, "Текст"_1251, VT_BSTR, 0, T("Текст"_1251)},
      {COLUMN_STRING, platform::TVariant(), VT_BSTR, 0, ""},
      {COLUMN_DATE, DateVariant(jan2000 + 0.5), VT_DATE, jan2000, ""},
      {COLUMN_DATE, DateVariant(0.5), VT_DATE, 0.0, ""},
      {COLUMN_DATE, 2451545.4, VT_DATE, jan2000, ""},
      {COLUMN_DATE, 2451545, VT_DATE, jan2000, ""},
      {COLUMN_DATE, "01.01.2000", VT_DATE, jan2000, ""},
      {COLUMN_DATE, " ", VT_DATE, 0.0, ""},
      {COLUMN_DATE, DateVariant(platform::kFirstDateSerial - 0.5), VT_DATE,
       platform::kFirstDateSerial, ""},
      {COLUMN_DATE, kLastDayNumber, VT_DATE, platform::kLastDateSerial, ""},
      {COLUMN_DATE, "31.12.9999", VT_DATE, platform::kLastDateSerial, ""},
      {COLUMN_OBJECT, DateVariant(platform::kLastDateSerial + 0.5), VT_DATE,
       platform::kLastDateSerial, ""},
      {COLUMN_OBJECT, 1, VT_R8, 1, ""},
      {COLUMN_OBJECT, 0.1 + 0.2, VT_R8, 0.3, ""},
      {COLUMN_OBJECT, "abc", VT_BSTR, 0, "abc"},
      {COLUMN_OBJECT, DateVariant(jan2000 + 0.5), VT_DATE, jan2000, ""},
      {COLUMN_OBJECT, platform::TVariant(), VT_EMPTY, 0, ""},
  };
  TValueTable* table = MakeTable({{"I", COLUMN_INT},
                                  {"N", COLUMN_NUMBER},
                                  {"S", COLUMN_STRING},
                                  {"O", COLUMN_OBJECT},
                                  {"D", COLUMN_DATE}},
                                 1);
  for (const Case& c : cases) {
    Put(*table, 0, c.Column, c.Given);
    platform::TVariant read = Read(*table, 0, c.Column);
    // A wrong type ends the test here, because the expected Number or Text would then be compared
    // with a field it was not meant for.
    ASSERT_EQ(read.Type(), c.ReadType) << Describe(c);
    switch (read.Type()) {
      case VT_I4: EXPECT_EQ(read.Get().lVal, c.Number) << Describe(c); break;
      case VT_R8: EXPECT_EQ(read.Get().dblVal, c.Number) << Describe(c); break;
      case VT_DATE: EXPECT_EQ(read.Get().date, c.Number) << Describe(c); break;
      case VT_BSTR:
        EXPECT_EQ(platform::BstrToText(read.Get().bstrVal), c.Text) << Describe(c);
        break;
      default: break;
    }
  }
  // The date column holds the day number itself.
  Put(*table, 0, 4, DateVariant(jan2000));
  // Read directly from the storage, without the conversion back to a variant date that Read
  // performs.
  EXPECT_EQ(table->ColumnAt(4).GetInt(0), 2451545);
}

TEST_F(CellConversionTest, FailedConversionLeavesTheCell) {
  // There is no string column here, so the indexes are 0 to 3 and differ from the COLUMN_
  // constants: the object column is 2 and the date column 3.
  TValueTable* table = MakeTable(
      {{"I", COLUMN_INT}, {"N", COLUMN_NUMBER}, {"O", COLUMN_OBJECT}, {"D", COLUMN_DATE}}, 1);
  Put(*table, 0, 0, 5);
  Put(*table, 0, 1, 1.5);
  Put(*table, 0, 2, "kept");
  Put(*table, 0, 3, DateVariant(36526.0));
  // The raw content of the object cell, kept to show later that the cell still refers to the same
  // value and not to an equal copy.
  const uint32_t objectCell = static_cast<uint32_t>(table->ColumnAt(2).GetInt(0));

  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  struct Failure {
    int32_t Column;
    platform::TVariant Given;
    std::string Message;
  };
  const std::string conversion("Ошибка преобразования значения типа Variant"_1251);
  const std::string outOfRange("Дата вне допустимого диапазона"_1251);
  // True reaches the date column as -1, which is outside the range just like 7 and 7.9. The date
  // cases lie a whole day beyond the limits, since a fraction of a day on the last date is still
  // accepted: the last serial plus 0.5 is valid, plus 1.5 is not.
  const Failure failures[] = {{0, 1e20, "Число вне диапазона целых чисел: 1E20"_1251.data()},
                              {0, platform::TVariant::Adopt(null), conversion},
                              {1, platform::TVariant::Adopt(null), conversion},
                              {2, BoolVariant(false), "Неверный тип Variant"_1251.data()},
                              {3, "31.02.2000", "Неверный формат даты: 31.02.2000"_1251.data()},
                              {3, DateVariant(1e300), outOfRange},
                              // Days outside the years 100..9999, for a date cell and a date value.
                              {3, 7, outOfRange},
                              {3, 7.9, outOfRange},
                              {3, BoolVariant(true), outOfRange},
                              {3, kFirstDayNumber - 1, outOfRange},
                              {3, kLastDayNumber + 1, outOfRange},
                              {3, DateVariant(platform::kFirstDateSerial - 1), outOfRange},
                              {3, DateVariant(platform::kLastDateSerial + 1), outOfRange},
                              {2, DateVariant(platform::kFirstDateSerial - 1), outOfRange},
                              {2, DateVariant(platform::kLastDateSerial + 1.5), outOfRange}};
  for (const Failure& f : failures)
    EXPECT_EQ(MessageOf([&] { Put(*table, 0, f.Column, f.Given); }), f.Message) << f.Column;

  // Checked once after all the failures, so a single write that got through would show here.
  EXPECT_EQ(Read(*table, 0, 0).Get().lVal, 5);
  EXPECT_EQ(Read(*table, 0, 1).Get().dblVal, 1.5);
  EXPECT_EQ(static_cast<uint32_t>(table->ColumnAt(2).GetInt(0)), objectCell);
  EXPECT_EQ(platform::BstrToText(Read(*table, 0, 2).Get().bstrVal), "kept");
  EXPECT_EQ(Read(*table, 0, 3).Get().date, 36526.0);
}

// A text converts into an integer cell as the number it denotes: inside the range as it reads
// leniently, outside it refused with the message that number raises, the cell left as it was.
TEST_F(CellConversionTest, ATextOutsideTheIntegerRangeRaisesAsItsNumberDoes) {
  struct TextCase {
    std::string_view Text;
    int32_t Stored;  // the cell after the write (5, the old value, when it raises)
    std::string_view Outside;  // the number the message shows; empty when the write succeeds
  } cases[] = {
      {"2147483647", INT32_MAX, ""},        {"-2147483648", INT32_MIN, ""},
      {"2147483648", 5, "2147483648"},      {"-2147483649", 5, "-2147483649"},
      {"12345678901", 5, "12345678901"},    {"3000000000", 5, "3000000000"},
      {" +12кг"_1251, 12, ""},
  };
  TValueTable* table = MakeTable({{"I", COLUMN_INT}}, 1);
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text));
    // The old value is restored for every case, so a stored 5 means that the write was refused.
    Put(*table, 0, 0, 5);
    const std::string message = MessageOf([&] { Put(*table, 0, 0, platform::TVariant(c.Text)); });
    EXPECT_EQ(message, c.Outside.empty() ? std::string(testing::kNoError)
                                         : T("Число вне диапазона целых чисел: "_1251) +
                                               std::string(c.Outside));
    EXPECT_EQ(Read(*table, 0, 0).Get().lVal, c.Stored);
    // The number itself is refused with the same message.
    if (!c.Outside.empty()) {
      // These numbers are far below 2^53, so the double holds them exactly and its message shows
      // the same digits as the text did.
      const double number = std::stod(std::string(c.Outside));
      EXPECT_EQ(MessageOf([&] { Put(*table, 0, 0, number); }), message);
    }
  }
}

// A NaN or an infinity is no number a number or an object cell holds (no table file could keep
// it): the write raises "Неверное число: " with the number's text and leaves the cell, its value
// and its index as they were. An integer cell refuses it as a number outside its range.
TEST_F(CellConversionTest, ANaNOrAnInfinityIsRefusedByNumberAndObjectCells) {
  const double infinity = std::numeric_limits<double>::infinity();
  VARIANT single;
  VariantInit(&single);
  // A single-precision infinity, to cover the number and integer columns with a variant type other
  // than VT_R8.
  single.vt = VT_R4;
  single.fltVal = std::numeric_limits<float>::infinity();
  struct NonFinite {
    platform::TVariant Given;
    std::string Text;
    bool ObjectCellToo;  // an object cell takes no VT_R4 at all
  };
  const NonFinite cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), "NAN", true},
      {infinity, "INF", true},
      {-infinity, "-INF", true},
      {platform::TVariant::Adopt(single), "INF", false},
  };
  TValueTable* table = MakeTable({{"N", COLUMN_NUMBER}, {"O", COLUMN_OBJECT}, {"I", COLUMN_INT}}, 2);
  Put(*table, 0, 0, 1.5);
  Put(*table, 1, 0, 2.5);
  Put(*table, 0, 1, 1.5);
  // Built while the cell holds 1.5, so the search after the refused writes shows whether the index
  // entry survived them.
  BuildIndex(*table, table->ColumnAt(0));
  const uint32_t objectCell = static_cast<uint32_t>(table->ColumnAt(1).GetInt(0));
  for (const NonFinite& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(MessageOf([&] { Put(*table, 0, 0, c.Given); }), T("Неверное число: "_1251) + c.Text);
    if (c.ObjectCellToo) {
      EXPECT_EQ(MessageOf([&] { Put(*table, 0, 1, c.Given); }),
                T("Неверное число: "_1251) + c.Text);
    }
    // The integer column reports the same values with its range message, not as invalid numbers.
    EXPECT_EQ(MessageOf([&] { Put(*table, 0, 2, c.Given); }),
              T("Число вне диапазона целых чисел: "_1251) + c.Text);
  }
  EXPECT_EQ(Read(*table, 0, 0).Get().dblVal, 1.5);
  EXPECT_EQ(FindByVariant(*table, table->ColumnAt(0), platform::TVariant(1.5).Get(), nullptr,
                          nullptr),
            0);
  EXPECT_EQ(static_cast<uint32_t>(table->ColumnAt(1).GetInt(0)), objectCell);
  EXPECT_EQ(Read(*table, 0, 1).Get().dblVal, 1.5);
  // The largest numbers are numbers still.
  Put(*table, 1, 0, std::numeric_limits<double>::max());
  // The number must come back unchanged although number cells round to 13 decimals; scaling it by
  // a power of ten on the way would overflow to infinity.
  EXPECT_EQ(Read(*table, 1, 0).Get().dblVal, std::numeric_limits<double>::max());
}

TEST_F(CellConversionTest, UnknownColumnTypeAndLinesOutsideTheTableRaise) {
  int32_t cell = 0;
  platform::TVariant value(1);
  EXPECT_EQ(MessageOf([&] { CellFromVariant(&cell, 5, value.Get()); }),
            T("Неверный тип колонки"_1251));
  EXPECT_EQ(MessageOf([&] { CellToVariant(&cell, 5, value.Out()); }),
            T("Неверный тип колонки"_1251));
  // The null host value is harmless only because the column type is rejected before the value is
  // used.
  EXPECT_EQ(MessageOf([&] { CellFromHostValue(&cell, 5, nullptr); }),
            T("Неверный тип колонки"_1251));

  TValueTable* table = MakeTable({{"I", COLUMN_INT}}, 1);
  // The table has a single line, 0, so 1 is the first index past its end and -1 the last one
  // before its start. Writing and reading must both check the line.
  EXPECT_EQ(MessageOf([&] { Put(*table, 1, 0, 1); }), T("Неправильный индекс списка"_1251));
  EXPECT_EQ(MessageOf([&] { Read(*table, -1, 0); }), T("Неправильный индекс списка"_1251));
}

TEST_F(CellConversionTest, WritingThroughASubsetChangesWhatEveryTableOfTheOwnerShows) {
  TValueTable* table = MakeTable({{"N", COLUMN_NUMBER}}, 3);
  BuildIndex(*table, table->ColumnAt(0));
  TBaseList lines(4);
  FillInts(lines, {2, 0});
  TValueTable* first = TValueTable::CreateSubset(table, false, &lines);
  FillInts(lines, {1, 0});
  TValueTable* nested = TValueTable::CreateSubset(first, false, &lines);  // rows 0, 2
  // A subset of a subset refers to the table that holds the data, not to the subset it was made
  // from.
  EXPECT_EQ(nested->DataOwner(), table);

  Put(*nested, 0, 0, 9.5);  // row 0: the owner's line 0, first's line 1
  EXPECT_EQ(Read(*table, 0, 0).Get().dblVal, 9.5);
  EXPECT_EQ(Read(*first, 1, 0).Get().dblVal, 9.5);
  // The index belongs to the owner's column, so a write made two subsets away must still update
  // it.
  EXPECT_EQ(
      FindByVariant(*table, table->ColumnAt(0), platform::TVariant(9.5).Get(), nullptr, nullptr),
      0);
}

}  // namespace
}  // namespace morvanix
