// Cells written from and read into the host's own values, for every column type and host type code.

#include "table/cell_conversion.h"

#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "host_test_support.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "table/column_index.h"
#include "table/value_conversions.h"
#include "table/value_search.h"

namespace morvanix::table_testing {
namespace {

using CellConversionHost = TTableHostTest;

// Positions of the columns in the table that MakeAllTypesTable builds. They go straight to
// ColumnAt, and the arrays filled and initial further down are indexed by the same positions, so
// the table, these constants and those arrays must keep one order.
constexpr int32_t kInt = 0, kNum = 1, kStr = 2, kObj = 3, kDate = 4;

// Reads the string cell back as a variant. A result of another type is reported and answered as an
// empty text, so bstrVal is not taken from a variant that holds something else.
std::string CellText(const TValueTable& table, int32_t line) {
  TVariant value;
  GetVariant(table, line, table.ColumnAt(kStr), value.Out());
  EXPECT_EQ(value.Type(), VT_BSTR);
  return value.Type() == VT_BSTR ? platform::BstrToText(value.Get().bstrVal) : std::string();
}

// A day of the year 100 and later that no conversion below produces.
constexpr int32_t kPreviousDay = 2000000;

// Cells of every column that no conversion below produces, so that each write shows.
void FillWithPrevious(TValueTable& table, int32_t line) {
  // The old values are written through the variant path, so the host value path under test starts
  // from cells that it did not fill itself.
  SetVariant(table, line, table.ColumnAt(kInt), TVariant(99).Get());
  SetVariant(table, line, table.ColumnAt(kNum), TVariant(99.5).Get());
  SetVariant(table, line, table.ColumnAt(kStr), TVariant("прежнее"_1251).Get());
  SetVariant(table, line, table.ColumnAt(kObj), TVariant("прежнее"_1251).Get());
  SetVariant(table, line, table.ColumnAt(kDate), TVariant(kPreviousDay).Get());
}

// The raw bytes of a line's cells, column by column.
std::vector<std::vector<uint8_t>> CellBytes(const TValueTable& table, int32_t line) {
  // Bytes are copied straight from the storage, without GetVariant or GetHostValue, so a
  // comparison of two lines does not depend on the conversions being tested.
  std::vector<std::vector<uint8_t>> cells;
  for (int32_t c = 0; c < table.ColumnCount(); ++c) {
    const TColumn& column = table.ColumnAt(c);
    // Column storage is addressed by row while tests speak of lines, so RowOf maps the line first.
    // The width of the copy comes from the column type.
    const auto* cell = static_cast<const uint8_t*>(
        column.ItemPtr(static_cast<uint32_t>(table.RowOf(line))));
    cells.emplace_back(cell, cell + ElementSizeOf(column.ColumnType));
  }
  return cells;
}

// One host value per case is written to every column of a line of its own, and the cells are then
// compared with the conversion expected for each column type. The lines stay filled to the end, so
// that the references the cells hold can be counted there.
TEST_F(CellConversionHost, HostValuesBecomeCellsByColumnTypeAndTypeCode) {
  THeldObject enumeration(testhost::MakeEnumerationValue("Операции"_1251, 3, "3 Приход"_1251));
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "15 кг"_1251));
  THeldObject document(testhost::MakeDocument("Счет"_1251, "20240101"));
  THeldObject list(testhost::MakeValueList());
  struct Case {
    const char* Name;
    std::function<void(CValue*)> Set;
    // From here on the fields are what the integer, number, string, object and date cells hold
    // after the write. Number is compared exactly, so it is given as the cell stores it, already
    // rounded.
    int32_t Integer;
    double Number;
    std::string Text;
    uint8_t ObjectKind;
    int32_t Date;  // kRefused: no day of the years 100..9999, the date cell refuses it
  };
  // INT32_MIN can serve as a mark because no case expects it as a stored day number.
  constexpr int32_t kRefused = INT32_MIN;
  // Host numbers lose their fraction towards zero in integer and date cells: 7.9 gives 7, -7.9
  // gives -7, and 2451545.7 gives day 2451545. A number cell rounds to 13 decimals, while the text
  // of the same number keeps 17 digits. The text 05.03.2004 reads as 5, as 5.03 and as day
  // 2453070. An object is read through its presentation, so "15 кг" gives 15, which is no valid
  // day, and a presentation without a leading number gives 0, the empty date.
  const Case cases[] = {
      {"empty", [](CValue* v) { HostValueReset(v); }, 0, 0.0, "", kValueEmpty, 0},
      {"number", [](CValue* v) { HostValueSetNumber(v, 7.9); }, 7, 7.9, "7.9", kValueNumber,
       kRefused},
      {"negative number", [](CValue* v) { HostValueSetNumber(v, -7.9); }, -7, -7.9, "-7.9",
       kValueNumber, kRefused},
      {"number of many decimals", [](CValue* v) { HostValueSetNumber(v, 1.23456789012345678); },
       1, 1.2345678901235, "1.2345678901234567", kValueNumber, kRefused},
      {"number of a day", [](CValue* v) { HostValueSetNumber(v, 2451545.7); }, 2451545,
       2451545.7, "2451545.7", kValueNumber, 2451545},
      {"text of a date", [](CValue* v) { HostValueSetText(v, "05.03.2004"); }, 5, 5.03,
       "05.03.2004", kValueString, 2453070},
      {"date", [](CValue* v) { HostValueSetDate(v, 2451545); }, 2451545, 2451545.0, "01.01.2000",
       kValueDate, 2451545},
      {"empty date", [](CValue* v) { HostValueSetDate(v, 0); }, 0, 0.0, "", kValueDate, 0},
      {"enumeration", [&](CValue* v) { HostValueSetObject(v, enumeration.HostContext()); }, 3,
       3.0, T("3 Приход"_1251), kValueHost, kRefused},
      {"catalog", [&](CValue* v) { HostValueSetObject(v, catalog.HostContext()); }, 15, 15.0,
       T("15 кг"_1251), kValueHost, kRefused},
      {"document", [&](CValue* v) { HostValueSetObject(v, document.HostContext()); }, 0, 0.0,
       T("Счет 20240101"_1251), kValueHost, 0},
      {"object", [&](CValue* v) { HostValueSetObject(v, list.HostContext()); }, 0, 0.0,
       T("СписокЗначений"_1251), kValueContext, 0},
      {"code above 100", [](CValue* v) { SetUnknownTypeCode(v, 150); }, 0, 0.0, "", kValueEmpty,
       0},
  };
  const int32_t count = static_cast<int32_t>(std::size(cases));
  // One line per case, so a case cannot disturb the cells of another.
  TValueTable* table = MakeAllTypesTable(count);
  for (int32_t line = 0; line < count; ++line) {
    const Case& c = cases[line];
    SCOPED_TRACE(c.Name);
    FillWithPrevious(*table, line);
    // The host value lives for one pass of the loop only. The reference it holds on its object is
    // gone before the counts after the loop are taken.
    THostValue source = HostValueCreate();
    c.Set(source.Get());
    for (int32_t column = 0; column < table->ColumnCount(); ++column) {
      const std::string error =
          MessageOf([&] { SetHostValue(*table, line, table->ColumnAt(column), source.Get()); });
      // Only the date column may refuse a value here. The other four must take every case without
      // raising.
      EXPECT_EQ(error, column == kDate && c.Date == kRefused
                           ? T("Дата вне допустимого диапазона"_1251)
                           : std::string(testing::kNoError));
    }

    const uint32_t row = static_cast<uint32_t>(table->RowOf(line));
    EXPECT_EQ(table->ColumnAt(kInt).GetInt(row), c.Integer);
    EXPECT_EQ(table->ColumnAt(kNum).GetDouble(row), c.Number);
    EXPECT_EQ(CellText(*table, line), c.Text);
    // A refused write must leave the day that FillWithPrevious stored, not 0 or a partly converted
    // value.
    EXPECT_EQ(table->ColumnAt(kDate).GetInt(row), c.Date == kRefused ? kPreviousDay : c.Date);
    TSearchObject* value = CellValue(*table, line, table->ColumnAt(kObj));
    EXPECT_EQ(value->Kind(), c.ObjectKind);
    // Converting the same host value again must give the very same TSearchObject, so the pointers
    // are compared and not just the contents. FromHostValue hands over a reference that the test
    // has to give back with Release, or the value would stay counted after its cell is cleared.
    TSearchObject* expected = Manager().FromHostValue(source.Get());
    EXPECT_EQ(value, expected);
    Manager().Release(expected);
  }
  // Of the objects only the context is held by a cell; the others are kept as saved texts.
  EXPECT_EQ(list.References(), 2);
  // A count of 1 is the THeldObject's own reference, so neither the cells nor the conversions kept
  // one.
  for (const THeldObject* object : {&enumeration, &catalog, &document})
    EXPECT_EQ(object->References(), 1);
  // Clearing the lines must release the object cells' values, and with them the reference on the
  // value list: the count goes from 2 to 1.
  table->ClearLines();
  EXPECT_EQ(list.References(), 1);
}

// The date column parses a text strictly and names it in the message, while the integer and number
// columns take the leading digits of the same text: "12abc" is refused as a date but read as 12
// and 12.0.
TEST_F(CellConversionHost, AHostTextThatIsNoDateRaisesAndLeavesTheDateCell) {
  TValueTable* table = MakeAllTypesTable(1);
  SetVariant(*table, 0, table->ColumnAt(kDate), TVariant(2451545).Get());
  THostValue text = HostValueCreate();
  HostValueSetText(text.Get(), "12abc");
  EXPECT_EQ(MessageOf([&] { SetHostValue(*table, 0, table->ColumnAt(kDate), text.Get()); }),
            "Неверный формат даты: 12abc"_1251);
  EXPECT_EQ(table->ColumnAt(kDate).GetInt(0), 2451545);
  // Columns that read a text leniently take it.
  SetHostValue(*table, 0, table->ColumnAt(kInt), text.Get());
  EXPECT_EQ(table->ColumnAt(kInt).GetInt(0), 12);
  SetHostValue(*table, 0, table->ColumnAt(kNum), text.Get());
  EXPECT_EQ(table->ColumnAt(kNum).GetDouble(0), 12.0);
}

// A host text, or an object's presentation, read as an integer outside the 32-bit range raises
// as that host number does and leaves the integer and date cells.
TEST_F(CellConversionHost, AHostTextOutsideTheIntegerRangeRaisesAndLeavesTheCell) {
  // The presentation begins with 3000000000, above the largest 32-bit integer 2147483647, so
  // reading the object as an integer must fail just as the plain number does.
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "3000000000 кг"_1251));
  TValueTable* table = MakeAllTypesTable(1);
  FillWithPrevious(*table, 0);
  THostValue text = HostValueCreate();
  // One below the smallest 32-bit integer. The leading spaces are skipped in reading and do not
  // appear in the message.
  HostValueSetText(text.Get(), "  -2147483649");
  THostValue object = HostValueCreate();
  HostValueSetObject(object.Get(), catalog.HostContext());
  THostValue number = HostValueCreate();
  HostValueSetNumber(number.Get(), 3000000000.0);
  const std::string range("Число вне диапазона целых чисел: "_1251);
  EXPECT_EQ(MessageOf([&] { SetHostValue(*table, 0, table->ColumnAt(kInt), text.Get()); }),
            range + "-2147483649");
  // For the date column too the message speaks of the integer range and not of the date range: the
  // value has to become a whole day number before its year can be checked.
  for (int32_t column : {kInt, kDate}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(MessageOf([&] { SetHostValue(*table, 0, table->ColumnAt(column), object.Get()); }),
              range + "3000000000");
    EXPECT_EQ(MessageOf([&] { SetHostValue(*table, 0, table->ColumnAt(column), number.Get()); }),
              range + "3000000000");
    EXPECT_EQ(table->ColumnAt(column).GetInt(0), column == kInt ? 99 : kPreviousDay);
  }
  // Inside the range the text reads as before.
  HostValueSetText(text.Get(), "  -2147483648");
  SetHostValue(*table, 0, table->ColumnAt(kInt), text.Get());
  EXPECT_EQ(table->ColumnAt(kInt).GetInt(0), INT32_MIN);
}

// A host number that is a NaN or an infinity is refused by number and object cells as the same
// double from a script is, and every cell keeps what it held.
TEST_F(CellConversionHost, AHostNumberThatIsNoFiniteNumberIsRefusedByNumberAndObjectCells) {
  TValueTable* table = MakeAllTypesTable(1);
  FillWithPrevious(*table, 0);
  // Taken before the first write, so that one comparison at the end covers all the refused writes
  // and all the columns.
  const std::vector<std::vector<uint8_t>> before = CellBytes(*table, 0);
  THostValue number = HostValueCreate();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::pair<double, std::string> cases[] = {
      {infinity, "INF"}, {-infinity, "-INF"}, {std::numeric_limits<double>::quiet_NaN(), "NAN"}};
  for (const auto& [given, text] : cases) {
    SCOPED_TRACE(text);
    HostValueSetNumber(number.Get(), given);
    // Only these two columns are tried, because they store the double itself; the remaining cells
    // are still part of the final byte comparison.
    for (const int32_t column : {kNum, kObj}) {
      EXPECT_EQ(MessageOf([&] { SetHostValue(*table, 0, table->ColumnAt(column), number.Get()); }),
                std::string("Неверное число: "_1251) + text);
    }
  }
  EXPECT_EQ(CellBytes(*table, 0), before);
}

// A host date of a day outside the years 100..9999 is no date a date cell or a date value holds:
// both refuse it and keep what they held, while the number columns take its day number; the first
// and last days of the range are taken.
TEST_F(CellConversionHost, AHostDateOutsideTheYearsADateCanHaveIsRefusedByDateAndObjectCells) {
  TValueTable* table = MakeAllTypesTable(1);
  FillWithPrevious(*table, 0);
  // The pointer is kept to show that a refused write leaves the same value object in the cell, not
  // an equal one made anew.
  TSearchObject* previous = CellValue(*table, 0, table->ColumnAt(kObj));
  THostValue date = HostValueCreate();
  // A small day number far below the range, then the nearest day outside it at either end.
  for (const int32_t day : {7, kFirstDayNumber - 1, kLastDayNumber + 1}) {
    SCOPED_TRACE(day);
    HostValueSetDate(date.Get(), day);
    for (const int32_t column : {kDate, kObj}) {
      EXPECT_EQ(MessageOf([&] { SetHostValue(*table, 0, table->ColumnAt(column), date.Get()); }),
                "Дата вне допустимого диапазона"_1251);
    }
    EXPECT_EQ(table->ColumnAt(kDate).GetInt(0), kPreviousDay);
    EXPECT_EQ(CellValue(*table, 0, table->ColumnAt(kObj)), previous);
    // An integer cell has no year limits, so it stores the day number that the date and object
    // cells have just refused.
    SetHostValue(*table, 0, table->ColumnAt(kInt), date.Get());
    EXPECT_EQ(table->ColumnAt(kInt).GetInt(0), day);
  }
  // Both limits belong to the range. The object cell is read back as a variant to show that it
  // kept a date, and not the bare day number.
  for (const int32_t day : {kFirstDayNumber, kLastDayNumber}) {
    HostValueSetDate(date.Get(), day);
    SetHostValue(*table, 0, table->ColumnAt(kDate), date.Get());
    EXPECT_EQ(table->ColumnAt(kDate).GetInt(0), day);
    SetHostValue(*table, 0, table->ColumnAt(kObj), date.Get());
    TVariant read;
    GetVariant(*table, 0, table->ColumnAt(kObj), read.Out());
    EXPECT_EQ(read.Type(), VT_DATE);
    EXPECT_EQ(read.Get().date, DayNumberToDate(day));
  }
}

TEST_F(CellConversionHost, CellsBecomeHostValuesByColumnTypeAndComeBackUnchanged) {
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "Гвозди"_1251));
  THeldObject list(testhost::MakeValueList());
  TValueTable* table = MakeAllTypesTable(6);
  // Line 0: a value in every cell; line 1: the initial cells; line 2: an object cell holding a
  // context. Lines 3 to 5 receive them back through host values.
  SetVariant(*table, 0, table->ColumnAt(kInt), TVariant(42).Get());
  SetVariant(*table, 0, table->ColumnAt(kNum), TVariant(2.5).Get());
  SetVariant(*table, 0, table->ColumnAt(kStr), TVariant("Ёж"_1251).Get());
  SetVariant(*table, 0, table->ColumnAt(kObj), catalog.Variant().Get());
  SetVariant(*table, 0, table->ColumnAt(kDate), DateVariant(36526.0).Get());  // 01.01.2000
  SetVariant(*table, 2, table->ColumnAt(kObj), list.Variant().Get());

  // Code is the host type code the cell must produce, and Check then reads the host value with the
  // getter that fits this type.
  struct Expected {
    uint16_t Code;
    std::function<void(const CValue*)> Check;
  };
  const Expected filled[] = {
      {hostlib::kTypeNumber, [](const CValue* v) { EXPECT_EQ(HostValueGetInteger(v), 42); }},
      {hostlib::kTypeNumber, [](const CValue* v) { EXPECT_EQ(HostValueGetNumber(v), 2.5); }},
      {hostlib::kTypeString,
       [](const CValue* v) { EXPECT_STREQ(HostValueGetText(v), "Ёж"_1251.data()); }},
      {hostlib::kTypeCatalog,
       [&](const CValue* v) { EXPECT_EQ(HostValueGetObject(v), catalog.HostContext()); }},
      {hostlib::kTypeDate, [](const CValue* v) { EXPECT_EQ(HostValueGetDate(v), 2451545); }},
  };
  // Cells that were not written read as zero, an empty text or an empty date in their column's
  // type. The object cell gives the empty type, which has no content to check.
  const Expected initial[] = {
      {hostlib::kTypeNumber, [](const CValue* v) { EXPECT_EQ(HostValueGetInteger(v), 0); }},
      {hostlib::kTypeNumber, [](const CValue* v) { EXPECT_EQ(HostValueGetNumber(v), 0.0); }},
      {hostlib::kTypeString, [](const CValue* v) { EXPECT_STREQ(HostValueGetText(v), ""); }},
      {hostlib::kTypeEmpty, [](const CValue*) {}},
      {hostlib::kTypeDate, [](const CValue* v) { EXPECT_EQ(HostValueGetDate(v), 0); }},
  };
  for (int32_t column = 0; column < table->ColumnCount(); ++column) {
    SCOPED_TRACE(column);
    for (int32_t line : {0, 1}) {
      const Expected& expected = line == 0 ? filled[column] : initial[column];
      THostValue value = HostValueCreate();
      HostValueSetText(value.Get(), "прежнее"_1251.data());  // written over
      GetHostValue(*table, line, table->ColumnAt(column), value.Get());
      EXPECT_EQ(HostValueTypeCode(value.Get()), expected.Code);
      expected.Check(value.Get());
      SetHostValue(*table, line + 3, table->ColumnAt(column), value.Get());
    }
  }
  // Equal bytes are required for the string and object cells as well, so the round trip must end
  // at the same stored text and the same value object.
  EXPECT_EQ(CellBytes(*table, 3), CellBytes(*table, 0));
  EXPECT_EQ(CellBytes(*table, 4), CellBytes(*table, 1));

  {
    // The block ends the life of this host value, so the reference it holds is released before the
    // counts that follow.
    THostValue value = HostValueCreate();
    GetHostValue(*table, 2, table->ColumnAt(kObj), value.Get());
    EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeObject);
    EXPECT_EQ(HostValueGetObject(value.Get()), list.HostContext());
    EXPECT_EQ(list.References(), 3);  // the variable, the cell, the host value
    SetHostValue(*table, 5, table->ColumnAt(kObj), value.Get());
    EXPECT_EQ(CellValue(*table, 5, table->ColumnAt(kObj)),
              CellValue(*table, 2, table->ColumnAt(kObj)));
  }
  EXPECT_EQ(list.References(), 2);  // two cells, one value
  EXPECT_EQ(catalog.References(), 1);

  // A column type the engine does not know leaves the host value alone.
  int32_t cell = 7;
  THostValue value = HostValueCreate();
  HostValueSetText(value.Get(), "как было"_1251.data());
  // Type 5 is passed straight to the conversion, since the columns of the table have known types.
  // Reading such a cell does nothing, but writing it raises.
  CellToHostValue(&cell, 5, value.Get());
  EXPECT_STREQ(HostValueGetText(value.Get()), "как было"_1251.data());
  EXPECT_EQ(MessageOf([&] { CellFromHostValue(&cell, 5, value.Get()); }),
            T("Неверный тип колонки"_1251));
}

TEST_F(CellConversionHost, ANullOrForeignDispatchIsRefusedAndEveryCellKept) {
  THeldObject list(testhost::MakeValueList());
  TValueTable* table = MakeAllTypesTable(1);
  SetVariant(*table, 0, table->ColumnAt(kInt), TVariant(5).Get());
  SetVariant(*table, 0, table->ColumnAt(kNum), TVariant(5.5).Get());
  SetVariant(*table, 0, table->ColumnAt(kStr), TVariant("пять"_1251).Get());
  SetVariant(*table, 0, table->ColumnAt(kObj), list.Variant().Get());
  SetVariant(*table, 0, table->ColumnAt(kDate), TVariant(2451545).Get());
  const auto before = CellBytes(*table, 0);

  TForeignObject foreign;
  // A null pointer and an object that is not the host's own must fail alike, in every column and
  // with the same message.
  for (IDispatch* object : {static_cast<IDispatch*>(nullptr), static_cast<IDispatch*>(&foreign)}) {
    const VARIANT v = DispatchVariant(object);
    for (int32_t column = 0; column < table->ColumnCount(); ++column) {
      SCOPED_TRACE(column);
      EXPECT_EQ(MessageOf([&] { SetVariant(*table, 0, table->ColumnAt(column), v); }),
                kWrongVariant);
    }
  }
  EXPECT_EQ(CellBytes(*table, 0), before);
  // The held variable and the cell. Together with the RefCount of 1 that follows, this shows that
  // ten refused writes neither released the old value nor left an extra reference on it.
  EXPECT_EQ(list.References(), 2);
  EXPECT_EQ(CellValue(*table, 0, table->ColumnAt(kObj))->RefCount, 1);
}

TEST_F(CellConversionHost, HostValuesWrittenThroughASubsetChangeTheOwnersCellAndItsIndex) {
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "Гвозди"_1251));
  TValueTable* owner = MakeAllTypesTable(3);
  TColumn& objects = owner->ColumnAt(kObj);
  // The index is built before the write, so the later search succeeds only if SetHostValue keeps
  // it up to date.
  BuildIndex(*owner, objects);
  TBaseList lines(4);
  for (int32_t line : {2, 0}) lines.Add(&line);
  TValueTable* subset = TValueTable::CreateSubset(owner, false, &lines);

  THostValue item = HostValueCreate();
  HostValueSetObject(item.Get(), catalog.HostContext());
  SetHostValue(*subset, 0, objects, item.Get());
  EXPECT_EQ(Manager().FormatForm(CellValue(*owner, 2, objects)),
            "4:" + ReferenceForm('B', catalog.Identity(), "Товары"_1251));
  EXPECT_EQ(FindByHostValue(*owner, objects, item.Get(), nullptr, nullptr), 2);
  THostValue back = HostValueCreate();
  GetHostValue(*subset, 0, objects, back.Get());
  EXPECT_EQ(HostValueGetObject(back.Get()), catalog.HostContext());
}

}  // namespace
}  // namespace morvanix::table_testing
