// The table stream byte for byte, loading it back, and what a malformed stream does to the table
// it is loaded into. Nested tables, which need host objects, are in engine/.

#include "table/table_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/memory_stream.h"
#include "platform/variant_value.h"
#include "support/stream_bytes.h"
#include "table/column_index.h"
#include "table/value_conversions.h"
#include "table/value_search.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace table_testing;
using platform::TMemoryStream;
using testing::TBytes;

// The two counts of the same day differ by 2415019: 36526 + 2415019 = 2451545.
constexpr double kFirstOf2000 = 36526.0;  // 01.01.2000, day number 2451545

// Returns a copy of the written bytes, because the stream that holds them ends with this function.
std::string Saved(const TValueTable& table) {
  TMemoryStream stream;
  SaveToStream(table, stream);
  return std::string(stream.Bytes());
}

// Reads from the start of the bytes. An error raised by the load passes through, so the tests can
// wrap a call in MessageOf.
void Load(TValueTable& table, std::string_view bytes) {
  TMemoryStream stream(bytes);
  LoadFromStream(table, stream);
}

using TableStream = TTableTest;

// The three are the column count, the line count and the size of the dictionary of texts, four
// bytes each.
TEST_F(TableStream, AnEmptyTableIsThreeZeroIntegers) {
  TValueTable* table = TValueTable::Create();
  EXPECT_EQ(Saved(*table), std::string(12, '\0'));
}

// The lines a, b, a become the positions 0, 1, 0, followed by the dictionary size 2 and the two
// texts. The column type is given as the plain number 2, so renumbering the column types would
// fail here instead of silently changing the file format.
TEST_F(TableStream, StringCellsArePositionsOfEntriesWrittenOnceEach) {
  TValueTable* table = MakeTable({{"Name", COLUMN_STRING}}, 3);
  for (int32_t line = 0; line < 3; ++line)
    Put(*table, line, 0, platform::TVariant(line == 1 ? "b" : "a"));
  const std::string expected =
      TBytes().I(1).Column(2, "Name").I(3).I(0).I(1).I(0).I(2).C("a").C("b").Get();
  EXPECT_EQ(Saved(*table), expected);

  TValueTable* loaded = TValueTable::Create();
  Load(*loaded, expected);
  ASSERT_EQ(loaded->LineCount(), 3);
  EXPECT_EQ(ReadText(*loaded, 0, 0) + ReadText(*loaded, 1, 0) + ReadText(*loaded, 2, 0), "aba");
}

// The object entry carries its kind in front, "2:" for a string, while a string column's entry is
// the bare text. The two therefore cannot share an entry, and the cells hold positions 0 and 1.
TEST_F(TableStream, AStringAndAnObjectOfOneTextAreTwoEntries) {
  TValueTable* table = MakeTable({{"S", COLUMN_STRING}, {"O", COLUMN_OBJECT}}, 1);
  Put(*table, 0, 0, platform::TVariant("abc"));
  Put(*table, 0, 1, platform::TVariant("abc"));
  EXPECT_EQ(
      Saved(*table),
      TBytes().I(2).Column(2, "S").Column(3, "O").I(1).I(0).I(1).I(2).C("abc").C("2:abc").Get());
}

TEST_F(TableStream, FixedSizeCellsAreWrittenAsTheyAreAndObjectsByTheirTextForm) {
  TValueTable* table = MakeTable(
      {{"I", COLUMN_INT}, {"N", COLUMN_NUMBER}, {"D", COLUMN_DATE}, {"O", COLUMN_OBJECT}}, 2);
  Put(*table, 0, 0, platform::TVariant(-5));
  Put(*table, 0, 1, platform::TVariant(1.5));
  Put(*table, 0, 2, DateVariant(kFirstOf2000));
  Put(*table, 0, 3, platform::TVariant(1.5));
  Put(*table, 1, 3, DateVariant(kFirstOf2000));
  // 1.5 as a little-endian double: 00 00 00 00 00 00 F8 3F.
  const std::string onePointFive("\0\0\0\0\0\0\xF8\x3F", 8);
  TBytes expected;
  expected.I(4).Column(0, "I").Column(1, "N").Column(4, "D").Column(3, "O");
  expected.I(2);                                         // lines
  expected.I(-5).I(0);                                   // I
  expected.S(onePointFive).S(std::string(8, '\0'));      // N
  expected.I(2451545).I(0);                              // D
  expected.I(0).I(1);                                    // O, dictionary positions
  // Object entries name their kind by a digit: "1:" is followed by the bytes of the double in
  // hexadecimal, in stream order, and "3:" by the day number.
  expected.I(2).C("1:000000000000F83F").C("3:2451545");  // the dictionary
  EXPECT_EQ(Saved(*table), expected.Get());

  TValueTable* loaded = TValueTable::Create();
  Load(*loaded, expected.Get());
  // Saving the loaded table has to give back the same bytes, which covers the columns and cells
  // that are not read one by one below.
  EXPECT_EQ(Saved(*loaded), expected.Get());
  EXPECT_EQ(Read(*loaded, 0, 1).Get().dblVal, 1.5);
  EXPECT_EQ(Read(*loaded, 1, 3).Type(), VT_DATE);
}

// Number cells never hold -0.0, so that an index, which keys on the cells' bytes, finds them as
// zero: a file's -0.0, in a number cell or as an object's number, loads as 0.0.
TEST_F(TableStream, MinusZeroInAFileLoadsAsZero) {
  // The length 8 is passed because the literal starts with zero bytes and would otherwise make an
  // empty string. The last byte, 80, holds the sign bit.
  const std::string minusZero("\0\0\0\0\0\0\0\x80", 8);
  TBytes bytes;
  bytes.I(2).Column(1, "N").Column(3, "O").I(1).S(minusZero).I(0).I(1).C("1:0000000000000080");
  TValueTable* loaded = TValueTable::Create();
  Load(*loaded, bytes.Get());
  // The sign bit is tested because -0.0 == 0.0 is true, so comparing the values would not tell
  // them apart.
  EXPECT_FALSE(std::signbit(Read(*loaded, 0, 0).Get().dblVal));
  EXPECT_FALSE(std::signbit(Read(*loaded, 0, 1).Get().dblVal));
  for (int32_t column : {0, 1}) {
    BuildIndex(*loaded, loaded->ColumnAt(column));
    EXPECT_EQ(FindByVariant(*loaded, loaded->ColumnAt(column), platform::TVariant(0.0).Get(),
                            nullptr, nullptr),
              0)
        << column;
  }
}

TEST_F(TableStream, CellsOfOneTextShareTheirEntryAcrossColumnsAndLetterCase) {
  // Texts get their positions in the order of first use: abc is 0 and x is 1, so column B holds 1,
  // 0. ABC in column A was stored as abc and shares position 0, whereas the objects abc and ABC
  // stay apart as 2 and 3.
  TValueTable* table =
      MakeTable({{"A", COLUMN_STRING}, {"B", COLUMN_STRING}, {"O", COLUMN_OBJECT}}, 2);
  Put(*table, 0, 0, platform::TVariant("abc"));
  Put(*table, 1, 0, platform::TVariant("ABC"));  // the pool keeps the first spelling
  Put(*table, 0, 1, platform::TVariant("x"));
  Put(*table, 1, 1, platform::TVariant("abc"));
  Put(*table, 0, 2, platform::TVariant("abc"));  // an object entry of its own
  Put(*table, 1, 2, platform::TVariant("ABC"));  // object values keep their case
  TBytes expected;
  expected.I(3).Column(2, "A").Column(2, "B").Column(3, "O").I(2);
  expected.I(0).I(0);  // A
  expected.I(1).I(0);  // B
  expected.I(2).I(3);  // O
  expected.I(4).C("abc").C("x").C("2:abc").C("2:ABC");
  EXPECT_EQ(Saved(*table), expected.Get());
}

// Rows 3 and 1 hold 30 and 10, and only these are written, in the subset's order. The stream keeps
// no row numbers, so the loaded table numbers its rows afresh from 0.
TEST_F(TableStream, ASubsetWritesTheRowsItShowsAndLoadsAsAMainTable) {
  TValueTable* table = MakeTable({{"N", COLUMN_INT}}, 4);
  for (int32_t line = 0; line < 4; ++line) Put(*table, line, 0, platform::TVariant(line * 10));
  TBaseList rows(4);
  FillInts(rows, {3, 1});
  TValueTable* subset = TValueTable::CreateSubset(table, true, &rows);
  const std::string saved = Saved(*subset);
  EXPECT_EQ(saved, TBytes().I(1).Column(0, "N").I(2).I(30).I(10).I(0).Get());

  TValueTable* loaded = TValueTable::Create();
  Load(*loaded, saved);
  EXPECT_TRUE(loaded->IsOwner());
  EXPECT_EQ(Ints(loaded->Lines()), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Read(*loaded, 0, 0).Get().lVal, 30);
}

// With no cells in the stream the line count is all there is to go by; the load has to build both
// the list of lines and the reverse row map from it.
TEST_F(TableStream, LinesWithoutColumnsComeBack) {
  TValueTable* table = MakeTable({}, 3);
  const std::string saved = Saved(*table);
  EXPECT_EQ(saved, TBytes().I(0).I(3).I(0).Get());
  TValueTable* loaded = TValueTable::Create();
  Load(*loaded, saved);
  EXPECT_EQ(Ints(loaded->Lines()), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Ints(loaded->RowLines()), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(TableStream, LoadingReplacesColumnsLinesAndIndexes) {
  TValueTable* table = MakeTable({{"Old", COLUMN_OBJECT}, {"Other", COLUMN_INT}}, 5);
  Put(*table, 0, 0, platform::TVariant("x"));
  BuildIndex(*table, table->ColumnAt(1));
  // Leaves a free row in the five-line table. If the load kept it, the table would offer row 2 for
  // reuse although it now has a single row, so the free list has to be empty afterwards.
  table->DeleteLine(2);
  Load(*table, TBytes().I(1).Column(1, "New").I(1).S(std::string(8, '\0')).I(0).Get());
  ASSERT_EQ(table->ColumnCount(), 1);
  EXPECT_EQ(table->ColumnAt(0).Name, "New");
  EXPECT_FALSE(HasIndex(table->ColumnAt(0)));
  EXPECT_EQ(table->LineCount(), 1);
  EXPECT_EQ(table->FreeRows().GetCount(), 0u);
}

TEST_F(TableStream, OnlyAMainTableCanBeLoadedIntoAndTheOthersStayAsTheyWere) {
  const std::string loadOnlyMain =
      T("Загрузка может осуществляться только в основную таблицу"_1251);
  TValueTable* table = MakeTable({{"N", COLUMN_INT}}, 2);
  TValueTable* subset = TValueTable::CreateSubset(table, false, nullptr);
  TValueTable* totals = TValueTable::CreateTotalsTable(table);
  totals->AddColumn("T", COLUMN_INT);
  totals->AddLine();
  // These bytes are a valid empty table, so the refusal comes from the kind of table and not from
  // the stream. Had the load gone ahead, the columns counted below would be gone.
  const std::string empty(12, '\0');
  EXPECT_EQ(MessageOf([&] { Load(*subset, empty); }), loadOnlyMain);
  EXPECT_EQ(MessageOf([&] { Load(*totals, empty); }), loadOnlyMain);
  EXPECT_EQ(subset->ColumnCount(), 1);
  EXPECT_EQ(totals->ColumnCount(), 1);
  EXPECT_EQ(totals->LineCount(), 1);
  EXPECT_EQ(table->LineCount(), 2);
}

// Both cells refer to the same entry, "5:1". The object column reads it as a kind and a value, the
// string column takes it as plain text, so one entry gives two different results.
TEST_F(TableStream, AContextTextInAFileNamesNothingAndLoadsAsTheEmptyValue) {
  TValueTable* table = TValueTable::Create();
  Load(*table, TBytes().I(2).Column(3, "O").Column(2, "S").I(1).I(0).I(0).I(1).C("5:1").Get());
  EXPECT_EQ(Read(*table, 0, 0).Type(), VT_EMPTY);
  EXPECT_EQ(ReadText(*table, 0, 1), "5:1");
}

// "1:" and the 16 hexadecimal digits of a double's bytes, as an object entry holds a number.
std::string NumberForm(double number) {
  // The bytes are taken in stream order and the high digit of each is written first, so 1.5,
  // stored as 00 00 00 00 00 00 F8 3F, becomes "1:000000000000F83F".
  const std::string bytes = TBytes().D(number).Get();
  std::string form = "1:";
  for (const char byte : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The cast to an unsigned byte matters for bytes from 80 up: as a signed char they would be
    // negative, and so would the index into the digits.
    form += kDigits[static_cast<uint8_t>(byte) >> 4];
    form += kDigits[static_cast<uint8_t>(byte) & 0xF];
  }
  return form;
}

// A file may hold numbers that no write would have stored: they load rounded to 13 decimals, as a
// write rounds, so that the value read from a cell finds that cell again.
TEST_F(TableStream, LoadedNumbersAreRoundedAsWrittenOnesAndFoundByTheValueReadFromThem) {
  // Differs from 3 by about 3.6e-15, which rounding to 13 decimals removes. The assertion makes
  // sure that the literal really is another double than 3.0, since otherwise the test would prove
  // nothing.
  const double unrounded = 3.0000000000000036;
  ASSERT_NE(unrounded, 3.0);
  TBytes file;
  file.I(2).Column(COLUMN_NUMBER, "N").Column(COLUMN_OBJECT, "O").I(3);
  // 0.1 + 0.2 is 0.30000000000000004 as a double and has to load as 0.3. The same three numbers go
  // into the number cells and, through positions 0 to 2, into the object cells.
  file.D(unrounded).D(0.1 + 0.2).D(-0.0);
  file.I(0).I(1).I(2);
  file.I(3).C(NumberForm(unrounded)).C(NumberForm(0.1 + 0.2)).C(NumberForm(-0.0));
  TValueTable* table = TValueTable::Create();
  Load(*table, file.Get());

  const double expected[] = {3.0, 0.3, 0.0};
  for (int32_t line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    for (const int32_t column : {0, 1}) {
      const platform::TVariant read = Read(*table, line, column);
      ASSERT_EQ(read.Type(), VT_R8);
      EXPECT_EQ(read.Get().dblVal, expected[line]);
      EXPECT_FALSE(std::signbit(read.Get().dblVal));
      EXPECT_EQ(FindByVariant(*table, table->ColumnAt(column), read.Get(), nullptr, nullptr),
                line);
    }
  }
  // The object values are the ones a write of the rounded numbers makes.
  const TColumn& objects = table->ColumnAt(1);
  const int32_t three = objects.GetInt(0);
  Put(*table, 1, 1, platform::TVariant(unrounded));
  EXPECT_EQ(objects.GetInt(1), three);
}

// A day outside the years 100..9999 in a date cell or a date value of a file (written before
// such days were refused) loads as the empty date; the first and last days of the range load.
TEST_F(TableStream, LoadedDaysOutsideTheYearsADateCanHaveAreTheEmptyDate) {
  // The range is tested on both sides of each end: one day before the first and one after the last
  // are refused, the first and the last themselves are kept. 0 is the empty date as it stands in a
  // cell.
  const int32_t days[] = {7, -5, kFirstDayNumber - 1, kLastDayNumber + 1, INT32_MIN,
                          kFirstDayNumber, kLastDayNumber, 0};
  const int32_t lines = static_cast<int32_t>(std::size(days));
  TBytes file;
  file.I(2).Column(COLUMN_DATE, "D").Column(COLUMN_OBJECT, "O").I(lines);
  for (const int32_t day : days) file.I(day);
  // The object cell of a line refers to the dictionary entry with the same number, so both columns
  // of a line hold the same day, once as a cell and once as a "3:" text.
  for (int32_t line = 0; line < lines; ++line) file.I(line);
  file.I(lines);
  for (const int32_t day : days) file.C("3:" + std::to_string(day));
  TValueTable* table = TValueTable::Create();
  Load(*table, file.Get());
  for (int32_t line = 0; line < lines; ++line) {
    const int32_t day = days[line];
    SCOPED_TRACE(day);
    const double dateTime = IsDayNumberInRange(day) ? DayNumberToDate(day) : 0.0;
    for (const int32_t column : {0, 1}) {
      const platform::TVariant read = Read(*table, line, column);
      // A refused day keeps the date type with the value 0; it does not turn into an empty
      // variant.
      ASSERT_EQ(read.Type(), VT_DATE);
      EXPECT_EQ(read.Get().date, dateTime);
    }
  }
}

// Each stream is malformed; loading it raises the message and leaves the table empty, whatever it
// held before (the fixture checks that no reference is left behind).
TEST_F(TableStream, AMalformedStreamRaisesAClearMessageAndLeavesTheTableEmpty) {
  const std::string readError = T("Ошибка чтения потока"_1251);
  const std::string badIndex = T("Неправильный индекс списка"_1251);
  // A count that has to be checked against the bytes left in the stream before room is made for
  // it. The line count huge / 8 is 268435455, and at 8 bytes a cell that is 2147483640, which
  // still fits in 32 bits, so an overflow check alone would let it through.
  const int32_t huge = std::numeric_limits<int32_t>::max();
  // Beginnings that the cases complete. After this one come the position in O, the position in S,
  // the dictionary size and the entries; after the next one come the 8 bytes of a number and the
  // dictionary size. Each case appends to a copy, since these are constant.
  const TBytes oneStringLine = TBytes().I(2).Column(3, "O").Column(2, "S").I(1);
  const TBytes oneNumberLine = TBytes().I(1).Column(COLUMN_NUMBER, "N").I(1);
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Message;
  };
  // In "a position past the dictionary" the cells hold 0 and 1 but the dictionary has one entry,
  // so position 0 is the only valid one. The name given twice is "A" and then "a", because column
  // names are compared without regard to case.
  const std::vector<Case> cases = {
      {"nothing at all", "", readError},
      {"a cut column count", std::string(3, '\0'), readError},
      {"a negative column count", TBytes().I(-1).Get(), readError},
      {"more columns than bytes", TBytes().I(huge).I(0).Get(), readError},
      {"a type above 4", TBytes().I(1).Column(5, "A").I(0).I(0).Get(),
       T("Неверный тип колонки"_1251)},
      {"a name that is no identifier", TBytes().I(1).Column(0, "1a").Get(),
       T("Неправильное имя для новой колонки: 1a"_1251)},
      {"a name given twice", TBytes().I(2).Column(0, "A").Column(1, "a").Get(),
       T("Колонка с указаным именем уже существует: a(существующие=A)"_1251)},
      {"a name longer than the stream", TBytes().I(1).B(0).I(huge).S("A").Get(), readError},
      {"a negative name length", TBytes().I(1).B(0).I(-1).Get(), readError},
      {"more lines than cell bytes", TBytes().I(1).Column(1, "N").I(huge / 8).I(0).Get(),
       readError},
      {"a negative line count", TBytes().I(1).Column(0, "N").I(-3).Get(), readError},
      {"too many lines without columns", TBytes().I(0).I(kMaxLinesWithoutColumns + 1).I(0).Get(),
       T("Слишком много строк в таблице без колонок: 1048577"_1251)},
      {"cells cut short", TBytes().I(1).Column(0, "N").I(2).I(7).Get(), readError},
      {"no dictionary size", TBytes().I(1).Column(0, "N").I(1).I(7).Get(), readError},
      {"a dictionary larger than the stream", TBytes(oneStringLine).I(0).I(0).I(huge).Get(),
       readError},
      {"a negative dictionary size", TBytes(oneStringLine).I(0).I(0).I(-1).Get(), readError},
      {"a position past the dictionary", TBytes(oneStringLine).I(0).I(1).I(1).C("0").Get(),
       badIndex},
      {"a negative position", TBytes(oneStringLine).I(-1).I(0).I(1).C("0").Get(), badIndex},
      {"an entry length below -1", TBytes(oneStringLine).I(0).I(0).I(1).I(-2).Get(), readError},
      {"an entry longer than the stream", TBytes(oneStringLine).I(0).I(0).I(1).I(100).S("ab").Get(),
       readError},
      {"the dictionary cut short", TBytes(oneStringLine).I(0).I(0).I(2).C("0").Get(), readError},
      {"an object text of no kind", TBytes(oneStringLine).I(0).I(0).I(1).C("9x").Get(),
       T("Неверный формат строки объекта"_1251)},
      {"a day number outside the integer range",
       TBytes(oneStringLine).I(0).I(0).I(1).C("3:12345678901").Get(),
       T("Число вне диапазона целых чисел: 12345678901"_1251)},
      {"a NaN in a number cell", TBytes(oneNumberLine).D(std::nan("")).I(0).Get(), readError},
      {"an infinity in a number cell", TBytes(oneNumberLine).D(HUGE_VAL).I(0).Get(), readError},
      {"a negative infinity in a number cell", TBytes(oneNumberLine).D(-HUGE_VAL).I(0).Get(),
       readError},
      {"a NaN in an object entry",
       TBytes(oneStringLine).I(0).I(0).I(1).C(NumberForm(std::nan(""))).Get(), readError},
      {"an infinity in an object entry",
       TBytes(oneStringLine).I(0).I(0).I(1).C(NumberForm(-HUGE_VAL)).Get(), readError},
      {"a nested table without an object to show it",
       TBytes(oneStringLine).I(0).I(0).I(1).I(-1).I(0).I(0).I(0).Get(),
       T("Вложенные таблицы можно загрузить только в таблицу объекта"_1251)},
  };
  // One table serves all the cases, so a failed load also has to leave it able to take a column, a
  // line and a value again.
  TValueTable* table = TValueTable::Create();
  for (const Case& c : cases) {
    table->AddColumn("Before", COLUMN_OBJECT);
    table->AddLine();
    // Gives the table an object value before the load, so that clearing it has a reference to give
    // back.
    Put(*table, 0, 0, platform::TVariant("held"));
    EXPECT_EQ(MessageOf([&] { Load(*table, c.Bytes); }), c.Message) << c.What;
    EXPECT_EQ(table->ColumnCount(), 0) << c.What;
    EXPECT_EQ(table->LineCount(), 0) << c.What;
  }
}

TEST_F(TableStream, AFailureAfterSomeObjectCellsWereSetLeavesTheTableEmpty) {
  // The first cell's value is set, the second cell's position is outside the dictionary.
  TValueTable* table = TValueTable::Create();
  const std::string bytes = TBytes().I(1).Column(3, "O").I(2).I(0).I(5).I(1).C("2:a").Get();
  EXPECT_EQ(MessageOf([&] { Load(*table, bytes); }), T("Неправильный индекс списка"_1251));
  EXPECT_EQ(table->ColumnCount(), 0);
  EXPECT_EQ(table->LineCount(), 0);
  // The row map is a list of its own beside the lines, so a line count of 0 does not show that it
  // was emptied too.
  EXPECT_EQ(table->RowLines().GetCount(), 0u);
}

TEST_F(TableStream, ASubsetShowingRowsItsOwnerNoLongerHasRaisesBeforeWriting) {
  TValueTable* table = MakeTable({{"N", COLUMN_INT}}, 3);
  TBaseList rows(4);
  FillInts(rows, {2, 0});
  TValueTable* subset = TValueTable::CreateSubset(table, true, &rows);
  table->ClearLines();
  TMemoryStream stream;
  EXPECT_EQ(MessageOf([&] { SaveToStream(*subset, stream); }),
            T("Неправильный индекс списка"_1251));
  // Not even the column count may have been written: the rows are checked before the first byte,
  // so a refused save leaves no partial table in the stream.
  EXPECT_TRUE(stream.Bytes().empty());
}

}  // namespace
}  // namespace morvanix
