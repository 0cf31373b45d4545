// The text dump of OutDebug: the header of padded names, then the raw cell of every column of
// every line, numbers in scientific form with the run-time layer's decimal separator.

#include "exchange/text_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "columns/column_type.h"
#include "platform/lenient_number.h"
#include "platform/memory_stream.h"
#include "platform/text_1251.h"
#include "storage/base_list.h"
#include "support/table_fixture.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

// Builds small tables through the base fixture and compares the whole dump text, so that padding,
// separators and line ends are all checked.
class TextDump : public testing::TTableFixture {
 protected:
  void TearDown() override {
    // The separator is set through a free function and outlives the fixture, so a comma left
    // behind would reach later tests.
    platform::SetDecimalSeparator('.');
    TTableFixture::TearDown();
  }

  // A number right-aligned in 19 characters.
  static std::string Right19(int32_t number) {
    // An int32_t takes at most 11 characters, sign included, so the unsigned subtraction below
    // cannot wrap.
    std::string text = std::to_string(number);
    return std::string(19 - text.size(), ' ') + text;
  }

  static std::string Dump(const TValueTable& table) {
    platform::TMemoryStream stream;
    WriteTextDump(table, stream);
    return std::string(stream.Bytes());
  }
};

TEST_F(TextDump, ATableWithoutColumnsWritesOnlyLineEnds) {
  // One line end closes the header and one closes each line, so two lines without columns give
  // three.
  EXPECT_EQ(Dump(*MakeTable({})), "\r\n");
  EXPECT_EQ(Dump(*MakeTable({}, 2)), "\r\n\r\n\r\n");
}

// A header name is padded to 19 characters with its semicolon counted, while an integer cell has
// 19 before its semicolon. Longer text is not cut: the last name takes 23 characters and
// 1,500000000000000E+000 takes 22.
TEST_F(TextDump, CellsAreWrittenRawByColumnType) {
  TValueTable* table = MakeTable({{std::string("Ц"_1251), COLUMN_INT},
                                  {std::string("Число"_1251), COLUMN_NUMBER},
                                  {std::string("ДатаОченьДлинногоИмени"_1251), COLUMN_DATE}},
                                 2);
  table->ColumnAt(0).SetInt(0, 42);
  table->ColumnAt(1).SetDouble(0, 1.5);
  table->ColumnAt(2).SetInt(0, 2451545);
  // The date cell of this second line is never set and is expected as 0.
  table->ColumnAt(0).SetInt(1, -7);
  table->ColumnAt(1).SetDouble(1, -0.000125);
  platform::SetDecimalSeparator(',');

  const std::string expected =
      std::string("Ц;                 Число;             ДатаОченьДлинногоИмени;"_1251) + "\r\n" +
      "                 42;1,500000000000000E+000;             2451545;\r\n" +
      "                 -7;-1,250000000000000E-004;                   0;\r\n";
  EXPECT_EQ(Dump(*table), expected);
}

TEST_F(TextDump, StringAndObjectCellsShowTheirStoredIdentities) {
  TValueTable* table = MakeTable(
      {{std::string("С"_1251), COLUMN_STRING}, {std::string("О"_1251), COLUMN_OBJECT}}, 1);
  // Two header cells of 19 characters and the line end make the 40 characters skipped here.
  const std::string line = Dump(*table).substr(40);
  // The expected numbers are read from the cells, so the test does not depend on which identities
  // were given out.
  EXPECT_EQ(line, Right19(table->ColumnAt(0).GetInt(0)) + ";" +
                      Right19(table->ColumnAt(1).GetInt(0)) + ";\r\n");
}

TEST_F(TextDump, ASubsetDumpsItsOwnersCellsOfItsOwnLines) {
  TValueTable* table = MakeTable({{std::string("Н"_1251), COLUMN_INT}}, 3);
  for (uint32_t row = 0; row < 3; ++row)
    table->ColumnAt(0).SetInt(row, 10 + static_cast<int32_t>(row));
  TBaseList lines(4);
  for (int32_t line : {2, 0}) lines.Add(&line);
  TValueTable* subset = TValueTable::CreateSubset(table, false, &lines);
  // The rows hold 10, 11 and 12. The list {2, 0} gives 12 and then 10, so its order is kept and
  // row 1 is left out.
  EXPECT_EQ(Dump(*subset), std::string("Н;                 "_1251) + "\r\n" +
                               "                 12;\r\n                 10;\r\n");
}

}  // namespace
}  // namespace morvanix
